// The guide's table of what the door talks over, row by row against the
// choice the door makes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/io_choice.h"

namespace zvl {
namespace {

// The cells of a Markdown table row, blanks around each taken off.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  // Starts behind the row's leading bar, so no empty first cell arises. A cell is stored only when
  // its closing bar is found: "| a | b |" gives two.
  size_t start = 1;
  for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
    std::string cell = line.substr(start, bar - start);
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  return cells;
}

// Returns no rows if the chapter can't be opened or the header has changed; the test asserts
// against that, as its loop would otherwise pass without checking anything.
std::vector<std::vector<std::string>> GuideRows() {
  std::ifstream in(std::string(ZVL_SOURCE_DIR) + "/doc/running-under-a-bbs.md");
  std::vector<std::vector<std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("| on the command line |")) {
      inTable = true;
      std::getline(in, line);  // the |---| line
      continue;
    }
    if (!inTable) continue;
    if (!line.starts_with("|")) break;
    rows.push_back(Cells(line));
  }
  return rows;
}

// The cases a cell stands for; a cell the test does not know is a failure.
std::vector<IoOption> OptionsOf(const std::string& cell) {
  if (cell == "`--connect`") return {IoOption::Connect};
  if (cell == "`--socket FD`") return {IoOption::Socket};
  if (cell == "`--stdio`") return {IoOption::Stdio};
  if (cell == "none of them") return {IoOption::None};
  ADD_FAILURE() << "option cell " << cell;
  return {};
}
// "any" widens to each case, so one row is tried with both kinds of drop file. An unknown cell
// returns an empty list: the loops then skip the row, and the recorded failure is what reports it.
std::vector<IoDrop> DropsOf(const std::string& cell) {
  if (cell == "any") return {IoDrop::Door32, IoDrop::Other};
  if (cell == "DOOR32.SYS") return {IoDrop::Door32};
  if (cell == "DOOR.SYS, DORINFOn.DEF") return {IoDrop::Other};
  ADD_FAILURE() << "drop file cell " << cell;
  return {};
}
std::vector<int> CommTypesOf(const std::string& cell) {
  if (cell == "any" || cell == "—") return {0, 1, 2};
  if (cell == "2") return {2};
  if (cell == "0 or 1") return {0, 1};
  ADD_FAILURE() << "comm type cell " << cell;
  return {};
}
std::vector<bool> SocketsOf(const std::string& cell) {
  if (cell == "any" || cell == "either" || cell == "—") return {false, true};
  if (cell == "yes") return {true};
  if (cell.starts_with("no")) return {false};
  ADD_FAILURE() << "socket cell " << cell;
  return {};
}
// Some way has to be returned, so an unknown cell records a failure and falls through to Stdio.
IoWay WayOf(const std::string& cell) {
  if (cell == "the connection it makes") return IoWay::Connect;
  if (cell.starts_with("descriptor FD")) return IoWay::OptionSocket;
  if (cell == "that socket") return IoWay::DropSocket;
  if (cell != "standard input/output") ADD_FAILURE() << "talks-over cell " << cell;
  return IoWay::Stdio;
}

// An option cell that adds --raw: the door then never speaks telnet.
constexpr std::string_view kWithRaw = ", with `--raw`";
constexpr std::string_view kWithRawAfterOption = " with `--raw`";

TEST(IoChoiceGuide, EachRowOfTheGuidesTableIsTheDoorsChoice) {
  const auto rows = GuideRows();
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    // The cells are read by index up to row[5], so a row of another width must stop the test
    // first.
    ASSERT_EQ(row.size(), 7u) << row[0];
    SCOPED_TRACE(row[0] + " | " + row[1] + " | " + row[2] + " | " + row[3]);
    std::string options = row[0];
    bool raw = false;
    // The order matters: the form with the comma also ends with the form without it. Tried second,
    // it would leave "none of them," with its comma, a cell OptionsOf does not know.
    for (const std::string_view suffix : {kWithRaw, kWithRawAfterOption}) {
      if (!raw && options.ends_with(suffix)) {
        options.resize(options.size() - suffix.size());
        raw = true;
      }
    }
    // Tries each combination the row covers: one option with "any" in the next three cells makes 2
    // * 3 * 2 = 12 choices, which must all agree with the row.
    for (const IoOption option : OptionsOf(options)) {
      for (const IoDrop drop : DropsOf(row[1])) {
        for (const int commType : CommTypesOf(row[2])) {
          for (const bool open : SocketsOf(row[3])) {
            const IoChoiceRow& choice = ChooseIo({option, drop, commType, open});
            EXPECT_EQ(choice.way, WayOf(row[4]))
                << "drop " << static_cast<int>(drop) << ", comm type " << commType
                << (open ? ", socket open" : ", no socket");
            // ChooseIo is not told about --raw, so its telnet answer is overruled here before it
            // is compared with the guide's.
            EXPECT_EQ(choice.telnet && !raw, row[5] == "yes");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zvl
