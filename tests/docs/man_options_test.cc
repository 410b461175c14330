// The man pages' OPTIONS and what the programs take: each option in one is
// in the other.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "kit/launch.h"
#include "tests/tools/zvldata_program.h"

namespace zvl {
namespace {

using Names = std::set<std::string>;

// Options written in `text` ("--data", "-h"), long ones only if asked.
Names OptionsIn(const std::string& text, bool longOnly) {
  static const std::regex option(R"((^|[^\w-])(--?[a-z][a-z0-9-]*))");
  Names names;
  for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m) {
    const std::string name = (*m)[2];
    if (!longOnly || name.starts_with("--")) names.insert(name);
  }
  return names;
}

// The options a page's OPTIONS section gives a paragraph to: the tag lines
// after .TP and .TQ, with the roff escapes for a hyphen taken out.
Names ManOptions(const std::string& page, bool longOnly) {
  std::ifstream in(std::string(ZVL_SOURCE_DIR) + "/man/" + page);
  std::string line, tags;
  bool inOptions = false, tagNext = false;
  while (std::getline(in, line)) {
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) tags += std::regex_replace(line, std::regex(R"(\\-)"), "-") + "\n";
    tagNext = line == ".TP" || line == ".TQ";
  }
  return OptionsIn(tags, longOnly);
}

TEST(ManOptions, TheDoorsTableAndItsPageAgree) {
  const auto table = OptionNames();
  const Names fromTable(table.begin(), table.end());
  EXPECT_EQ(ManOptions("zvldoor.1", false), fromTable);
  // --help is made from the table; nothing else is offered there.
  EXPECT_EQ(OptionsIn(UsageText(), false), fromTable);
}

// zvldata's --help and its page name the same long options.
TEST(ManOptions, ZvldataHelpAndItsPageAgree) {
  const auto ran = zvldata::testing::RunZvldataProgram({{"--help"}});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Names help = OptionsIn(ran.out, true);
  ASSERT_FALSE(help.empty()) << ran.out;
  EXPECT_EQ(ManOptions("zvldata.1", true), help);
}

}  // namespace
}  // namespace zvl
