/*
 * Reads CSV text into rows of values with their positions, and writes single values back as CSV.
 * ReadCsv() goes over the text twice: ValidUtf8() checks all of it, then Characters decodes it
 * again with one character of lookahead, relying on that check. The characters of a value pass
 * through Keep(), which counts them all but stores no more than the limit. AppendCsvValue() is the
 * way back, and works on bytes.
 */
#include "zvldata/base/csv.h"

#include <algorithm>

#include "zvldata/base/text.h"

namespace zvldata {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the text is not UTF-8, if anywhere: said before any other problem.
bool ValidUtf8(std::string_view bytes, Problem& problem) {
  Position pos;
  size_t i = bytes.substr(0, 3) == kByteOrderMark ? 3 : 0;
  while (i < bytes.size()) {
    char32_t ch = 0;
    const size_t length = Utf8Sequence(bytes.substr(i), ch);
    if (length == 0) {
      problem = {pos, "not valid UTF-8"};
      return false;
    }
    i += length;
    if (ch == '\n' || (ch == '\r' && (i >= bytes.size() || bytes[i] != '\n'))) {
      ++pos.line;
      pos.column = 1;
    } else {
      ++pos.column;
    }
  }
  return true;
}

// Valid UTF-8 read one character at a time, each with its position: the
// text is never held decoded as a whole.
class Characters {
 public:
  explicit Characters(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.substr(0, 3) == kByteOrderMark) at_ = 3;
    Decode();
  }
  bool done() const { return at_ >= bytes_.size(); }
  char32_t now() const { return now_; }  // 0 once done
  char32_t next() const { return next_; }
  const Position& pos() const { return pos_; }
  void Step() {
    const bool lineEnd = now_ == '\n' || (now_ == '\r' && next_ != '\n');
    at_ += length_;
    if (lineEnd) {
      ++pos_.line;
      pos_.column = 1;
    } else {
      ++pos_.column;
    }
    Decode();
  }

 private:
  void Decode() {
    now_ = next_ = 0;
    length_ = 0;
    if (done()) return;
    length_ = Utf8Sequence(bytes_.substr(at_), now_);
    if (at_ + length_ < bytes_.size()) Utf8Sequence(bytes_.substr(at_ + length_), next_);
  }

  std::string_view bytes_;
  size_t at_ = 0, length_ = 0;
  char32_t now_ = 0, next_ = 0;
  Position pos_;
};

bool IsLineEnd(char32_t c) { return c == '\n' || c == '\r'; }

// One character of a value, kept while the value is within the limit.
void Keep(CsvCell& cell, char32_t ch, const Position& at, const CsvLimits& limits) {
  // With a limit of 2, the value abc leaves the text ab, two entries in `at` and a length of 3; a
  // length above text.size() shows that the value was cut.
  if (cell.length++ >= limits.chars) return;
  cell.text += ch;
  cell.at.push_back(at);
}

}  // namespace

bool ReadCsv(std::string_view bytes, std::vector<CsvRow>& rows, size_t& rowCount, Problem& problem,
             const CsvLimits& limits) {
  rowCount = 0;
  if (!ValidUtf8(bytes, problem)) return false;
  Characters c(bytes);
  while (!c.done()) {
    CsvRow row;
    row.start = c.pos();
    bool blank = false;  // the first value, unquoted and empty
    for (;;) {
      CsvCell cell;
      cell.start = c.pos();
      if (c.now() == '"') {
        cell.quoted = true;
        c.Step();
        for (;;) {
          if (c.done()) {
            problem = {cell.start, "quoted value is never closed"};
            return false;
          }
          if (c.now() == '"') {
            // Two quotes stand for one, placed where the first of them is: "a""b" gives a"b with
            // its quote at column 3. Both must be stepped over, or the second would be taken for
            // the closing one.
            if (c.next() == '"') {
              Keep(cell, '"', c.pos(), limits);
              c.Step();
              c.Step();
              continue;
            }
            c.Step();
            break;
          }
          Keep(cell, c.now(), c.pos(), limits);
          c.Step();
        }
        if (!c.done() && c.now() != ',' && !IsLineEnd(c.now())) {
          problem = {c.pos(), "unexpected character after a closing quote"};
          return false;
        }
      } else {
        while (!c.done() && c.now() != ',' && !IsLineEnd(c.now())) {
          if (c.now() == '"') {
            problem = {c.pos(), "quote inside a value that does not start with one"};
            return false;
          }
          Keep(cell, c.now(), c.pos(), limits);
          c.Step();
        }
      }
      // Must come before cellCount is raised, and turns false again at a second value. A line of
      // just "" is quoted, so it stays a row with one empty value.
      blank = row.cellCount == 0 && !cell.quoted && cell.length == 0;
      if (row.cellCount++ < limits.cells) row.cells.push_back(std::move(cell));
      if (!c.done() && c.now() == ',') {
        c.Step();
        continue;
      }
      break;
    }
    row.end = c.pos();
    if (!c.done() && c.now() == '\r') {
      c.Step();
      if (!c.done() && c.now() == '\n') c.Step();
    } else if (!c.done() && c.now() == '\n') {
      c.Step();
    }
    // A line of nothing but one empty value is an empty line.
    if (row.cellCount == 1 && blank) continue;
    if (rowCount++ < limits.rows) rows.push_back(std::move(row));
  }
  return true;
}

std::string CsvValue(std::string_view utf8) {
  std::string out;
  AppendCsvValue(out, utf8);
  return out;
}

void AppendCsvValue(std::string& line, std::string_view utf8) {
  // Inner quotes are doubled, so a"b becomes "a""b", which ReadCsv() turns back into a"b. Testing
  // single bytes is enough, since no byte of a longer UTF-8 sequence equals one of these
  // characters.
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
