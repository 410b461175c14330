#include "kit/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zvl {
namespace {

constexpr OptionSpelling kSpellings[] = {
    {"--data", "", true},
    {"--quiet", "-q", false},
    {"--name", "-n", true},
};

// The words of `args`, one a blank apart: "--data(DIR)" for an option and
// its value, "[x]" for an operand, "?--frob", "--data!" (no value) and
// "--quiet=" (a value it does not take) for the faults.
std::string Read(const std::vector<std::string_view>& args) {
  using Kind = CommandWord::Kind;
  std::string text;
  for (const CommandWord& w : ReadCommandWords(args, kSpellings)) {
    if (!text.empty()) text += " ";
    const std::string option(kSpellings[w.option].name);
    switch (w.kind) {
      case Kind::Option:
        text += option;
        if (kSpellings[w.option].takesValue) text += "(" + std::string(w.value) + ")";
        break;
      case Kind::Operand:
        text += "[" + std::string(w.value) + "]";
        break;
      case Kind::UnknownOption:
        text += "?" + std::string(w.name);
        break;
      case Kind::MissingValue:
        text += option + "!";
        break;
      case Kind::UnwantedValue:
        text += option + "=";
        break;
    }
  }
  return text;
}

TEST(CommandWords, BothFormsOfAValueAliasesTheEndOfOptionsAndOperands) {
  const struct {
    std::vector<std::string_view> args;
    std::string words;
  } cases[] = {
      {{}, ""},
      {{"--data", "/srv/zvl", "x"}, "--data(/srv/zvl) [x]"},
      {{"--data=/srv/zvl", "x"}, "--data(/srv/zvl) [x]"},
      // The value is the next argument whatever it looks like; after "="
      // it is everything past the first "=".
      {{"--data", "--quiet"}, "--data(--quiet)"},
      {{"--data", "-"}, "--data(-)"},
      {{"--data", "--"}, "--data(--)"},
      {{"--data=a=b"}, "--data(a=b)"},
      {{"--data=--quiet"}, "--data(--quiet)"},
      {{"--data="}, "--data()"},
      {{"--data", ""}, "--data()"},
      {{"--data"}, "--data!"},
      {{"x", "--data"}, "[x] --data!"},
      // A short alias is the whole argument.
      {{"-q", "-n", "Pat"}, "--quiet --name(Pat)"},
      {{"-n=Pat"}, "?-n=Pat"},
      {{"-qn"}, "?-qn"},
      {{"--quiet=1"}, "--quiet="},
      {{"--quiet="}, "--quiet="},
      {{"--frob", "x"}, "?--frob [x]"},
      {{"--frob=1"}, "?--frob"},
      {{"-x"}, "?-x"},
      {{"--="}, "?--"},
      // "-" alone is an operand; "--" ends the options.
      {{"-", "x"}, "[-] [x]"},
      {{"--", "--quiet", "-", "--data=x", "--"}, "[--quiet] [-] [--data=x] [--]"},
      {{"-q", "--", "-q"}, "--quiet [-q]"},
      // A fault stands in its place; the words after it are still read.
      {{"--frob", "--quiet", "x"}, "?--frob --quiet [x]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.args), c.words) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace zvl
