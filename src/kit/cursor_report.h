#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvl {

// Picks the terminal's cursor position reports (ESC [ row ; col R, its
// answer to ESC [ 6 n) out of the caller's bytes. Everything else is kept,
// in order, as what the caller typed, so keys pressed while we wait for an
// answer are not lost.
class CursorReportReader {
 public:
  struct Report {
    int row;
    int col;
  };

  void Feed(std::string_view bytes);
  // Stops reading: a report begun but not finished goes back to the typed
  // bytes, where the key decoder sees it as the escape sequence it is.
  void Finish();

  const std::vector<Report>& reports() const { return reports_; }
  const std::string& typed() const { return typed_; }

  // Longest row or column number taken; longer ones are not reports.
  static constexpr size_t kMaxDigits = 4;

 private:
  void Step(char c);
  void GiveBack();
  void Reset();

  std::string held_;  // ESC [ row ; col so far
  int fields_[2] = {0, 0};
  size_t field_ = 0;   // which number is being read
  size_t digits_ = 0;  // digits in it so far
  std::string typed_;
  std::vector<Report> reports_;
};

}  // namespace zvl
