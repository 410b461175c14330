#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvldata {

// A place in the CSV text: line and column count from 1, columns in
// characters.
struct Position {
  int line = 1;
  int column = 1;
};

// Something wrong with the input, and where.
struct Problem {
  Position at;
  std::string message;
};

struct CsvCell {
  Position start;            // of the value, or of its opening quote
  std::u32string text;       // unquoted; at most CsvLimits::chars of it
  std::vector<Position> at;  // where each character of text stands
  size_t length = 0;         // its characters, all of them
  bool quoted = false;
};

struct CsvRow {
  Position start;
  Position end;                // just after the row's last character
  std::vector<CsvCell> cells;  // at most CsvLimits::cells of them
  size_t cellCount = 0;        // its values, all of them
};

// What ReadCsv keeps of text that may be far larger than any table it
// could be: the rest is read through (a malformed quote anywhere is still
// found) and counted, never kept, so a value or a row of 64 MB costs no
// more than the limits.
struct CsvLimits {
  size_t rows = static_cast<size_t>(-1);   // rows kept
  size_t cells = static_cast<size_t>(-1);  // values kept of each row
  size_t chars = static_cast<size_t>(-1);  // characters kept of each value
};

// Splits RFC 4180 text (UTF-8; an opening byte-order mark is skipped; lines
// end in LF, CRLF or CR) into rows, and counts them in `rowCount`. Empty
// lines are skipped. Returns false with `problem` set on malformed UTF-8
// (wherever it is, before any other problem) or a malformed quote.
bool ReadCsv(std::string_view bytes, std::vector<CsvRow>& rows, size_t& rowCount, Problem& problem,
             const CsvLimits& limits = {});

// One value for a CSV line, quoted when it must be (or when it has blanks at
// either end, which some spreadsheets drop).
std::string CsvValue(std::string_view utf8);
// The same value appended to `line`.
void AppendCsvValue(std::string& line, std::string_view utf8);

}  // namespace zvldata
