// zvldata's usage errors, word for word: what a sysop's script or a cron
// mail shows for each kind of line zvldata cannot take.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/app/app.h"
#include "zvldata/app/command_table.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

// Gives the reason IsListBaseName writes for a bad base name, so the tables below can build their
// expected line as TakeBaseName does: option name, a blank, then that reason. The rows for "a/b"
// and "A.B" thus check that the reason is passed on whole, not how it is worded.
std::string BaseNameFault(const std::string& base) {
  std::string why;
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value. A name that is wrongly accepted is recorded as a failure here and the row still runs.
  EXPECT_FALSE(IsListBaseName(base, why)) << base;
  return why;
}

// Several rows have two faults, and the expected line fixes which one is told. Options are read
// before operands are counted, so {"check", "--x"} says "unknown option --x" and not "check takes
// DIR". A first word that is no command is reported as it stands, even when it looks like an
// option, as "--zone" does.
TEST(ZvldataUsageErrors, EachFaultSaysWhatTheLineLacks) {
  // Shared by the --wait rows of build and import: no value at all, one past the top (86401), a
  // sign, an exponent, and "000600", which is refused although 600 is within the range.
  const std::string noNumber = "--wait takes a number of seconds, 0 to 86400";
  const struct {
    std::vector<std::string> args;
    std::string line;  // the first line of standard error, after "zvldata: "
  } cases[] = {
      {{}, "no command"},
      {{"frob"}, "unknown command frob"},
      {{"--zone", "1"}, "unknown command --zone"},
      {{"check", ""}, "an empty argument, where a name belongs (a variable not set?)"},
      {{"--version", "x"}, "--version takes no other arguments"},
      {{"build", "x.csv"}, "build takes NODES.csv and DIR"},
      {{"build", "a", "b", "c"}, "build takes NODES.csv and DIR"},
      {{"build", "--x", "a", "b"}, "unknown option --x"},
      // NAME=VALUE is NAME VALUE, and an error for an option that takes none.
      {{"build", "--allow-empty=1", "a", "b"}, "--allow-empty takes no value"},
      {{"build", "--allow-empty=", "a", "b"}, "--allow-empty takes no value"},
      {{"update", "--quiet=yes", "nl", "d"}, "--quiet takes no value"},
      {{"update", "-q=1", "nl", "d"}, "unknown option -q=1"},
      {{"build", "--frob=1", "a", "b"}, "unknown option --frob"},
      {{"import", "--zone=x", "L", "D"}, "--zone takes a zone number"},
      {{"import", "--charset=ebcdic", "L", "D"}, "--charset takes cp437, utf8 or latin1"},
      {{"update", "--list-name=a/b", "nl", "d"}, "--list-name " + BaseNameFault("a/b")},
      {{"html", "--title=", "d", "o"},
       "an empty argument, where a name belongs (a variable not set?)"},
      {{"build", "--x", "--html=", "a", "b"},
       "an empty argument, where a name belongs (a variable not set?)"},
      {{"import", "--csv=1", "L"}, "--csv takes no value"},
      {{"import", "--csv", "--html=out", "L"},
       "import --csv writes no directory to make a web view of; --html goes without it"},
      // zvldata's own options take no value either.
      {{"--help=1"}, "--help takes no value"},
      {{"check", "d", "--version=2"}, "--version takes no value"},
      // "--" ends the options: what follows is an operand, even --help.
      {{"build", "--", "--allow-empty", "a", "b"}, "build takes NODES.csv and DIR"},
      {{"dump", "--", "--list", "hub"}, "dump takes one DIR"},
      {{"check", "--", "--help", "d"}, "check takes DIR"},
      {{"build", "a", "b", "--wait"}, noNumber},
      {{"build", "--wait", "86401", "a", "b"}, noNumber},
      {{"build", "--wait", "-1", "a", "b"}, noNumber},
      {{"build", "--wait", "1e3", "a", "b"}, noNumber},
      {{"build", "--wait", "000600", "a", "b"}, noNumber},
      {{"build", "--csv", "a", "b"}, "unknown option --csv"},
      // A word that starts with '-' is an option for every command; "-"
      // alone is a name (build's standard input).
      {{"build", "-x", "d"}, "unknown option -x"},
      {{"check", "--x"}, "unknown option --x"},
      {{"apply-diff", "a", "-", "--x"}, "unknown option --x"},
      {{"check"}, "check takes DIR"},
      {{"check", "a", "b"}, "check takes DIR"},
      {{"dump"}, "dump takes DIR"},
      {{"dump", "a", "b"}, "dump takes one DIR"},
      {{"dump", "d", "--list"}, "--list takes state or hub"},
      {{"dump", "d", "--list", "both"}, "--list takes state or hub"},
      {{"dump", "d", "--x"}, "unknown option --x"},
      {{"dump", "--wait", "5", "d"}, "unknown option --wait"},
      {{"import"}, "import takes NODELIST and DIR"},
      {{"import", "L"}, "import takes NODELIST and DIR"},
      {{"import", "--csv", "L", "D"}, "import --csv takes NODELIST"},
      {{"import", "--zone", "x", "L", "D"}, "--zone takes a zone number"},
      {{"import", "--net", "123456", "L", "D"}, "--net takes a net number"},
      {{"import", "L", "D", "--na-zone"}, "--na-zone takes a zone number"},
      {{"import", "--charset", "ebcdic", "L", "D"}, "--charset takes cp437, utf8 or latin1"},
      {{"import", "L", "D", "--charset"}, "--charset takes cp437, utf8 or latin1"},
      {{"import", "--wait", "x", "L", "D"}, noNumber},
      {{"import", "-x", "L", "D"}, "unknown option -x"},
      {{"import", "--quiet", "L", "D"}, "unknown option --quiet"},
      {{"import", "--list-name", "N", "L", "D"}, "unknown option --list-name"},
      {{"apply-diff", "a", "b"}, "apply-diff takes NODELIST, NODEDIFF and OUT"},
      {{"apply-diff", "a", "b", "c", "d"}, "apply-diff takes NODELIST, NODEDIFF and OUT"},
      {{"update", "nl"}, "update takes NLDIR and DIR"},
      {{"update", "-q", "--quiet", "nl"}, "update takes NLDIR and DIR"},
      {{"update", "nl", "d", "--list-name"}, "--list-name takes a base name"},
      {{"update", "--list-name", "a/b", "nl", "d"}, "--list-name " + BaseNameFault("a/b")},
      {{"update", "--diff-name", "A.B", "nl", "d"}, "--diff-name " + BaseNameFault("A.B")},
      {{"update", "--zone", "1", "--zone", "", "nl", "d"},
       "an empty argument, where a name belongs (a variable not set?)"},
      {{"update", "--net", "5", "--na-zone", "z", "nl", "d"}, "--na-zone takes a zone number"},
      {{"update", "--csv", "nl", "d"}, "unknown option --csv"},
      {{"update", "--allow-empty", "nl", "d"}, "unknown option --allow-empty"},
  };
  // The checks in this loop are EXPECTs, so one wrong row does not hide the rows after it; the
  // printed arguments tell which row failed.
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunZvldata(c.args, out, err), kExitUsage) << ::testing::PrintToString(c.args);
    // The whole of standard error is compared, so a second message or a missing hint fails too.
    // The text matters more than the status here, since --help gives refused input and a bad
    // command line the same status 1. The update rows reach `err` by way of LoggedLines, and must
    // come out the same as the others.
    EXPECT_EQ(err.str(), "zvldata: " + c.line + "\nTry 'zvldata --help'.\n")
        << ::testing::PrintToString(c.args);
    // A script may redirect standard output into a file, so a usage error must leave nothing
    // there.
    EXPECT_EQ(out.str(), "");
  }
}

// What a caller can observe of one run. The defaulted == compares status and both texts, so a
// single EXPECT_EQ settles whether two command lines were answered alike.
struct Ran {
  int status;
  std::string out, err;
  bool operator==(const Ran&) const = default;
};

// Runs one command line in this process with streams of its own, so two answers can be compared
// without text from an earlier run mixed in.
Ran Answer(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunZvldata(args, out, err);
  return {status, out.str(), err.str()};
}

// Every option of every command, from the rows themselves: --NAME VALUE
// and --NAME=VALUE give the same answer for a good value, a bad one, one
// that starts with "-" and an empty one. No operands follow, so each line
// ends in a usage error and nothing is written.
TEST(ZvldataUsageErrors, BothFormsOfEveryOptionAnswerAlike) {
  // Values for each kind of value a row names: good first.
  const std::map<std::string_view, std::vector<std::string>> values = {
      {"Z", {"1", "x", "123456"}},
      {"N", {"5", "5x"}},
      {"S", {"600", "86401", "1e3"}},
      {"cp437|utf8|latin1", {"latin1", "ebcdic"}},
      {"state|hub", {"hub", "both"}},
      {"NAME", {"FIDONET", "a/b", "A.B"}},
      {"DAYS", {"30", "0", "3651", "2w"}},
      {"OUT", {"web"}},
      {"TEXT", {"Our nodes"}},
  };
  size_t compared = 0;
  for (const Command& c : Commands()) {
    const std::string command(c.name);
    // options() lists the same rows the command reads its line with, so an option added to a table
    // is tried here without a change to this test. Only the long name is tried, not an alias such
    // as -q.
    for (const OptionName& o : c.syntax.options()) {
      const std::string name(o.name);
      // An option without a value name takes no value, and "--quiet=" must be refused just as
      // "--quiet=1" is: the "=" is the fault, not what follows it.
      if (o.valueName.empty()) {
        for (const std::string& given : {name + "=", name + "=1"}) {
          EXPECT_EQ(Answer({command, given}),
                    (Ran{kExitUsage, "",
                         "zvldata: " + name + " takes no value\nTry 'zvldata --help'.\n"}))
              << command << " " << given;
        }
        continue;
      }
      const auto kind = values.find(o.valueName);
      // Must stop the test, as the next line reads through `kind`. An option row with a new value
      // name needs an entry in `values` before this passes.
      ASSERT_NE(kind, values.end()) << "no values to try for " << name << " " << o.valueName;
      std::vector<std::string> tried = kind->second;
      // Two values for every kind: one that could be mistaken for an option, and an empty one. The
      // empty one takes two routes: {"build", "--wait", ""} has an empty argument, which
      // RunZvldata catches before it looks for the command, while "--wait=" is not empty, gets
      // past that check and must still be given the same answer.
      tried.insert(tried.end(), {"-5", ""});
      for (const std::string& v : tried) {
        const Ran apart = Answer({command, name, v});
        // Holds for good values too, because the operands are missing: {"build", "--wait", "600"}
        // is read without fault and then fails in Build with "build takes NODES.csv and DIR".
        EXPECT_EQ(apart.status, kExitUsage) << command << " " << name << " " << v;
        EXPECT_EQ(Answer({command, name + "=" + v}), apart) << command << " " << name << "=" << v;
        ++compared;
      }
    }
  }
  // Without this the test would pass with nothing tried if the command table, or the options in
  // it, came back empty.
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace zvldata
