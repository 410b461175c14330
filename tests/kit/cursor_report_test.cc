/*
 * Checks the reader that picks cursor position reports (ESC [ row ; column R) out of a caller's
 * input. Bytes go in through Feed in pieces of any size, Finish closes the input, and then
 * reports() holds the positions and typed() everything else, in order and unchanged.
 */
#include "kit/cursor_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvl {
namespace {

TEST(CursorReport, ReportsComeOutAndEverythingElseStays) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::pair<int, int>> reports;
    std::string typed;
  } cases[] = {
      {"one report", {"\x1b[12;34R"}, {{12, 34}}, ""},
      {"keys around it", {"a\x1b[1;2Rb"}, {{1, 2}}, "ab"},
      {"split byte by byte", {"\x1b", "[", "9", ";", "1", "R"}, {{9, 1}}, ""},
      {"arrow keys are not reports", {"\x1b[A\x1bOB\x1b[1;5A"}, {}, "\x1b[A\x1bOB\x1b[1;5A"},
      {"ESC ESC then a report", {"\x1b\x1b[2;2R"}, {{2, 2}}, "\x1b"},
      {"broken report then a good one", {"\x1b[3;x\x1b[4;5R"}, {{4, 5}}, "\x1b[3;x"},
      {"missing numbers", {"\x1b[;5R\x1b[5;R\x1b[R"}, {}, "\x1b[;5R\x1b[5;R\x1b[R"},
      {"leading zeros", {"\x1b[003;07R"}, {{3, 7}}, ""},
      {"zero is no position", {"\x1b[0;5R"}, {}, "\x1b[0;5R"},
      {"too many digits", {"\x1b[12345;1R"}, {}, "\x1b[12345;1R"},
      {"a third number", {"\x1b[1;2;3R"}, {}, "\x1b[1;2;3R"},
      {"cut short at the end", {"x\x1b[7;"}, {}, "x\x1b[7;"},
  };
  for (const Case& c : cases) {
    CursorReportReader r;
    // A report may be split between any two bytes, so the reader has to remember a partial one
    // from one Feed to the next.
    for (const std::string& p : c.pieces) r.Feed(p);
    // Releases a sequence still open at the end: "x ESC [7;" must come back whole as typed bytes.
    r.Finish();
    std::vector<std::pair<int, int>> got;
    for (const auto& rep : r.reports()) got.emplace_back(rep.row, rep.col);
    EXPECT_EQ(got, c.reports) << c.what;
    EXPECT_EQ(r.typed(), c.typed) << c.what;
  }
}

}  // namespace
}  // namespace zvl
