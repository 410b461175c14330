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
  std::u32string text;       // unquoted
  std::vector<Position> at;  // where each character of text stands
  bool quoted = false;
};

struct CsvRow {
  Position start;
  Position end;  // just after the row's last character
  std::vector<CsvCell> cells;
};

// Splits RFC 4180 text (UTF-8; an opening byte-order mark is skipped; lines
// end in LF, CRLF or CR) into rows. Empty lines are skipped. Returns false
// with `problem` set on malformed UTF-8 or a malformed quote.
bool ReadCsv(std::string_view bytes, std::vector<CsvRow>& rows, Problem& problem);

// One value for a CSV line, quoted when it must be (or when it has blanks at
// either end, which some spreadsheets drop).
std::string CsvValue(std::string_view utf8);
// The same value appended to `line`.
void AppendCsvValue(std::string& line, std::string_view utf8);

}  // namespace zvldata
