#include "zvldata/base/csv.h"

#include <algorithm>

#include "zvldata/base/text.h"

namespace zvldata {
namespace {

// Decodes UTF-8 into characters and the position of each.
bool Decode(std::string_view bytes, std::u32string& text, std::vector<Position>& at,
            Problem& problem) {
  Position pos;
  size_t i = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < bytes.size()) {
    char32_t ch = 0;
    const size_t length = Utf8Sequence(bytes.substr(i), ch);
    if (length == 0) {
      problem = {pos, "not valid UTF-8"};
      return false;
    }
    i += length;
    text += ch;
    at.push_back(pos);
    if (ch == '\n' || (ch == '\r' && (i >= bytes.size() || bytes[i] != '\n'))) {
      ++pos.line;
      pos.column = 1;
    } else {
      ++pos.column;
    }
  }
  at.push_back(pos);  // the end
  return true;
}

bool IsLineEnd(char32_t c) { return c == '\n' || c == '\r'; }

}  // namespace

bool ReadCsv(std::string_view bytes, std::vector<CsvRow>& rows, Problem& problem) {
  std::u32string c;
  std::vector<Position> at;
  if (!Decode(bytes, c, at, problem)) return false;
  const size_t n = c.size();
  size_t i = 0;
  while (i < n) {
    CsvRow row;
    row.start = at[i];
    for (;;) {
      CsvCell cell;
      cell.start = at[i];
      if (i < n && c[i] == '"') {
        cell.quoted = true;
        ++i;
        for (;;) {
          if (i >= n) {
            problem = {cell.start, "quoted value is never closed"};
            return false;
          }
          if (c[i] == '"') {
            if (i + 1 < n && c[i + 1] == '"') {
              cell.text += '"';
              cell.at.push_back(at[i]);
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          cell.text += c[i];
          cell.at.push_back(at[i]);
          ++i;
        }
        if (i < n && c[i] != ',' && !IsLineEnd(c[i])) {
          problem = {at[i], "unexpected character after a closing quote"};
          return false;
        }
      } else {
        while (i < n && c[i] != ',' && !IsLineEnd(c[i])) {
          if (c[i] == '"') {
            problem = {at[i], "quote inside a value that does not start with one"};
            return false;
          }
          cell.text += c[i];
          cell.at.push_back(at[i]);
          ++i;
        }
      }
      row.cells.push_back(std::move(cell));
      if (i < n && c[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    row.end = at[i];
    if (i < n && c[i] == '\r') {
      ++i;
      if (i < n && c[i] == '\n') ++i;
    } else if (i < n && c[i] == '\n') {
      ++i;
    }
    const bool empty = row.cells.size() == 1 && !row.cells[0].quoted && row.cells[0].text.empty();
    if (!empty) rows.push_back(std::move(row));
  }
  return true;
}

std::string CsvValue(std::string_view utf8) {
  std::string out;
  AppendCsvValue(out, utf8);
  return out;
}

void AppendCsvValue(std::string& line, std::string_view utf8) {
  const bool quote = (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ')) ||
                     std::any_of(utf8.begin(), utf8.end(), [](char c) {
                       return c == ',' || c == '"' || c == '\n' || c == '\r';
                     });
  if (!quote) {
    line += utf8;
    return;
  }
  line += '"';
  for (char c : utf8) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace zvldata
