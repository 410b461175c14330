// The man pages' OPTIONS, the guide's table of the door's options and what
// the programs take: each option in one is in the other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>

#include "kit/launch.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/app/command_table.h"
#include "zvldata/app/usage_lines.h"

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

// The options the first column of the guide's option table names: the
// rows after the header "| option | meaning |" up to the first line that is
// not a row.
Names GuideOptions(const std::string& chapter) {
  std::ifstream in(std::string(ZVL_SOURCE_DIR) + "/doc/" + chapter);
  std::string line, firstColumns;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line == "| option | meaning |") {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (!line.starts_with("|")) break;
    firstColumns += line.substr(0, line.find(" | ", 1)) + "\n";
  }
  return OptionsIn(firstColumns, false);
}

TEST(ManOptions, TheGuidesOptionTableAndTheDoorsAgree) {
  const auto table = OptionNames();
  EXPECT_EQ(GuideOptions("running-under-a-bbs.md"), Names(table.begin(), table.end()));
}

// zvldata's --help and its page name the same options, short ones too.
TEST(ManOptions, ZvldataHelpAndItsPageAgree) {
  const auto ran = zvldata::testing::RunZvldataProgram({{"--help"}});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Names help = OptionsIn(ran.out, false);
  ASSERT_FALSE(help.empty()) << ran.out;
  EXPECT_EQ(ManOptions("zvldata.1", false), help);
}

// Each command's usage lines in --help name every option it takes and
// none it does not.
TEST(ManOptions, ZvldataUsageLinesNameWhatEachCommandTakes) {
  for (const zvldata::Command& c : zvldata::Commands()) {
    Names taken;
    for (const zvldata::OptionName& o : c.syntax.options()) {
      taken.insert(std::string(o.name));
      if (!o.alias.empty()) taken.insert(std::string(o.alias));
    }
    const std::string usage = zvldata::UsageLines(c);
    EXPECT_EQ(OptionsIn(usage, false), taken) << usage;
  }
}

// What zvldata(1) says each command takes: the commands its COMMANDS
// section gives a paragraph to, and under OPTIONS each option's tag with
// the commands in the parentheses below it ("" for none: zvldata's own).
std::map<std::string, Names> ZvldataPageOptions() {
  std::ifstream in(std::string(ZVL_SOURCE_DIR) + "/man/zvldata.1");
  std::map<std::string, Names> taken;
  std::string line, section;
  Names tagged;  // the options of the tag just read
  bool tagNext = false;
  while (std::getline(in, line)) {
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    if (line.starts_with(".SH")) section = line;
    const bool tag = tagNext;
    tagNext = line == ".TP" || line == ".TQ";
    if (section == ".SH COMMANDS" && tag) {
      std::smatch m;
      if (std::regex_search(line, m, std::regex(R"(^\.B ([a-z-]+))"))) taken[m[1]];
    }
    if (section != ".SH OPTIONS") continue;
    if (tag) {
      tagged = OptionsIn(line, false);
      taken[""].insert(tagged.begin(), tagged.end());
    } else if (!tagged.empty() && line.starts_with(".RB (")) {
      // Options that a command takes are not zvldata's own.
      for (const std::string& o : tagged) taken[""].erase(o);
      static const std::regex word(R"([a-z][a-z-]*)");
      const std::string rest = line.substr(5);
      for (std::sregex_iterator w(rest.begin(), rest.end(), word), end; w != end; ++w) {
        taken[w->str()].insert(tagged.begin(), tagged.end());
      }
      tagged.clear();
    } else {
      tagged.clear();
    }
  }
  return taken;
}

// Every command and each option it takes, from zvldata's tables.
std::map<std::string, Names> ZvldataTableOptions() {
  std::map<std::string, Names> taken;
  auto add = [&](Names& to, std::span<const zvldata::OptionName> options) {
    for (const zvldata::OptionName& o : options) {
      to.insert(std::string(o.name));
      if (!o.alias.empty()) to.insert(std::string(o.alias));
    }
  };
  add(taken[""], zvldata::kProgramOptions);
  for (const zvldata::Command& c : zvldata::Commands()) {
    add(taken[std::string(c.name)], c.syntax.options());
  }
  return taken;
}

TEST(ManOptions, ZvldataTablesAndItsPageAgreeCommandByCommand) {
  const auto page = ZvldataPageOptions();
  const auto table = ZvldataTableOptions();
  // Both ways: a command or an option on one side only, or an option
  // under another command, shows as the difference.
  EXPECT_EQ(page, table);
}

}  // namespace
}  // namespace zvl
