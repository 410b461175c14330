/*
 * Checks how door drop files are parsed, recognised by name, found on disk and loaded. Three
 * builders give a valid set of lines for each kind; the parsing tests change a few of them through
 * Edit, join them into bytes and hand these straight to ParseDropFile, with no disk involved. The
 * later tests work in a temporary directory and go through FindDropFile, which yields a path and a
 * kind, or LoadDropFile, which fills a DropFile or an error text. Error texts are mostly compared
 * in full, so rewording a message in the parser means changing it here too.
 */
#include "kit/drop_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "tests/support/door_harness.h"

namespace zvl {
namespace {

using testing::TempDir;

// Joins lines with `eol` after each.
std::string Lines(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
  std::string s;
  for (const std::string& l : lines) s += l + eol;
  return s;
}

std::vector<std::string> Door32Lines() {
  return {"2", "5", "38400", "Example BBS 1.2", "12", "Jane Doe", "Jdoe", "50", "45", "1", "3"};
}

std::vector<std::string> DoorSys52() {
  std::vector<std::string> l(52, "0");
  l[0] = "COM1:";
  l[9] = "Jane Doe";
  // 2700 seconds and the 45 minutes on the next line are the same time (2700 / 60 = 45), so a row
  // shows which of the two was read only when it changes one of them.
  l[17] = "2700";
  l[18] = "45";
  l[19] = "GR";
  l[34] = "Sam Sysop";
  l[35] = "Jdoe";
  return l;
}

std::vector<std::string> DorInfo() {
  return {"EXAMPLE BBS",
          "SAM",
          "SYSOP",
          "COM1",
          "38400 BAUD,N,8,1",
          "0",
          "JANE",
          "DOE",
          "SPRINGFIELD, IL",
          "1",
          "50",
          "45",
          "-1"};
}

// Takes the lines by value, so f changes a private copy and one row's edits cannot reach another.
// F is a template parameter because the callers pass generic lambdas.
template <typename F>
std::string Edit(std::vector<std::string> lines, F f, const std::string& eol = "\r\n") {
  f(lines);
  return Lines(lines, eol);
}

// One file that must parse, with what must come out of it. No field says whether a sysop is
// expected: the loop takes an empty sysopFirst to mean that hasSysop must be false.
struct Good {
  const char* what;
  DropKind kind;
  std::string bytes;
  std::string userName, first, last, sysopFirst, sysopLast;
  double minutes;
  bool ansi;
  // The defaults are expectations too: rows for DOOR.SYS and DORINFO leave them out, and the loop
  // then checks that the parser reports comm type 0 and handle -1.
  int commType = 0, handle = -1;
};

TEST(DropFile, GoodFiles) {
  const double kMax = kMaxMinutes;
  const std::vector<Good> cases = {
      {"DOOR32.SYS CR LF", DropKind::Door32, Lines(Door32Lines()), "Jdoe", "Jane", "Doe", "", "",
       45, true, 2, 5},
      {"DOOR32.SYS LF, Ctrl-Z, 12th line, blanks", DropKind::Door32,
       Edit(
           Door32Lines(),
           [](auto& l) {
             // Spaces around a number must not matter, and -1 is accepted as a handle.
             l[1] = "  -1";
             // Above or below the cap, the expected value follows kMaxMinutes: 546 itself if the
             // cap allows it, otherwise the cap.
             l[8] = "  546 ";
             // Adds an empty 12th line; the Ctrl-Z and the text joined on after it must not change
             // the result either.
             l.push_back("");
           },
           "\n") +
           "\x1a garbage",
       "Jdoe", "Jane", "Doe", "", "", 546 > kMax ? kMax : 546, true, 2, -1},
      {"DOOR32.SYS no alias, three-word name, ASCII", DropKind::Door32,
       Edit(Door32Lines(),
            [](auto& l) {
              l[5] = "Mary Ann Doe";
              l[6] = "";
              l[9] = "0";
            }),
       "Mary Ann Doe", "Mary", "Ann Doe", "", "", 45, false, 2, 5},
      {"DOOR32.SYS one-word name, stops after the time", DropKind::Door32,
       Edit(Door32Lines(),
            [](auto& l) {
              l[0] = "0";
              l[5] = "Jane";
              l[6] = "";
              l.resize(9);
            }),
       "Jane", "Jane", "", "", "", 45, true, 0, 5},
      {"DOOR32.SYS unlimited time", DropKind::Door32,
       Edit(Door32Lines(), [](auto& l) { l[8] = "32767"; }), "Jdoe", "Jane", "Doe", "", "", kMax,
       true, 2, 5},
      {"DOOR32.SYS zero time", DropKind::Door32, Edit(Door32Lines(), [](auto& l) { l[8] = "0"; }),
       "Jdoe", "Jane", "Doe", "", "", kMax, true, 2, 5},
      {"DOOR32.SYS negative time", DropKind::Door32,
       Edit(Door32Lines(), [](auto& l) { l[8] = "-5"; }), "Jdoe", "Jane", "Doe", "", "", kMax, true,
       2, 5},
      {"DOOR32.SYS from WWIV: line 9 in seconds", DropKind::Door32,
       Edit(
           Door32Lines(),
           [](auto& l) {
             l[0] = "0";
             l[3] = "WWIV 5.9.0";
             l[8] = "1680";
           },
           "\n"),
       "Jdoe", "Jane", "Doe", "", "", 28, true, 0, 5},
      {"DOOR32.SYS from WWIV (any case): seconds above the cap", DropKind::Door32,
       Edit(Door32Lines(),
            [](auto& l) {
              l[3] = "wwiv 5.9.0";
              // 15120 / 60 = 252 minutes, and the row expects the cap, so it holds only while
              // kMaxMinutes is at most 252.
              l[8] = "15120";
            }),
       "Jdoe", "Jane", "Doe", "", "", kMax, true, 2, 5},
      {"DOOR32.SYS a BBS merely named like it: minutes", DropKind::Door32,
       Edit(Door32Lines(),
            [](auto& l) {
              // The name must match as a whole word, not as a prefix: here 28 stays 28 minutes
              // instead of becoming 28 seconds.
              l[3] = "WWIVnet Hub";
              l[8] = "28";
            }),
       "Jdoe", "Jane", "Doe", "", "", 28, true, 2, 5},
      {"DOOR.SYS 52 lines, seconds preferred", DropKind::DoorSys,
       Edit(DoorSys52(),
            [](auto& l) {
              l[17] = "1530";
              l[18] = "256";
            }),
       "Jdoe", "Jane", "Doe", "Sam", "Sysop", 25.5, true},
      {"DOOR.SYS 52 lines LF, sysop N/A, no alias", DropKind::DoorSys,
       Edit(
           DoorSys52(),
           [](auto& l) {
             // "N/A" counts as no sysop, so both sysop names come out empty and hasSysop is false.
             l[34] = "N/A";
             l[35] = "";
             l[19] = "NG";
           },
           "\n"),
       "Jane Doe", "Jane", "Doe", "", "", 45, false},
      {"DOOR.SYS seconds capped, minutes used", DropKind::DoorSys,
       Edit(DoorSys52(),
            [](auto& l) {
              l[17] = "32767";
              l[18] = "30";
            }),
       "Jdoe", "Jane", "Doe", "Sam", "Sysop", 30, true},
      {"DOOR.SYS seconds junk, minutes used", DropKind::DoorSys,
       Edit(DoorSys52(),
            [](auto& l) {
              l[17] = "n/a";
              // A leading number is enough: "20 min" reads as 20. Text with no number in front,
              // such as the "n/a" above, is not accepted.
              l[18] = "20 min";
            }),
       "Jdoe", "Jane", "Doe", "Sam", "Sysop", 20, true},
      {"DOOR.SYS 31 lines", DropKind::DoorSys,
       Edit(DoorSys52(),
            [](auto& l) {
              l.resize(31);
              l[19] = "RIP";
            }),
       "Jane Doe", "Jane", "Doe", "", "", 45, true},
      {"DOOR.SYS as Synchronet: 31 lines, 21 blank, 7E", DropKind::DoorSys,
       Edit(
           DoorSys52(),
           [](auto& l) {
             // Blanks the last 21 lines (indexes 31 to 51) but keeps them in the file. The names
             // must come out as for the 31-line form, so the number of lines alone cannot decide
             // whether an alias is there.
             for (size_t i = 31; i < l.size(); ++i) l[i] = "";
             l[19] = "7E";
           },
           "\n"),
       "Jane Doe", "Jane", "Doe", "", "", 45, false},
      {"DOOR.SYS DoorWay", DropKind::DoorSys, Lines({"Jane Doe", "1", "2400", "45", "M", "x"}),
       "Jane Doe", "Jane", "Doe", "", "", 45, false},
      {"DOOR.SYS DoorWay graphics", DropKind::DoorSys,
       Lines({"Jane", "0", "2400", "12", "G"}, "\n"), "Jane", "Jane", "", "", "", 12, true},
      {"DORINFO", DropKind::DorInfo, Lines(DorInfo()), "JANE DOE", "JANE", "DOE", "SAM", "SYSOP",
       45, true},
      {"DORINFO 12 lines LF, plain, alias only", DropKind::DorInfo,
       Edit(
           DorInfo(),
           [](auto& l) {
             l.resize(12);
             // With no last name the user name must be "jdoe" alone, without a trailing space from
             // the join.
             l[7] = "";
             l[9] = "0";
             l[6] = "jdoe";
           },
           "\n"),
       "jdoe", "jdoe", "", "SAM", "SYSOP", 45, false},
      {"DORINFO sysop N/A, whole sysop name on line 2", DropKind::DorInfo,
       Edit(DorInfo(),
            [](auto& l) {
              l[1] = "Sam Q Sysop";
              l[2] = "";
            }),
       "JANE DOE", "JANE", "DOE", "Sam", "Q Sysop", 45, true},
      {"DORINFO graphics 2", DropKind::DorInfo, Edit(DorInfo(), [](auto& l) { l[9] = "2"; }),
       "JANE DOE", "JANE", "DOE", "SAM", "SYSOP", 45, true},
  };
  for (const Good& c : cases) {
    DropFile d;
    std::string err;
    // A failed parse ends the test at that row, since the values below would mean nothing; the
    // EXPECT checks let a row report several wrong fields at once.
    ASSERT_TRUE(ParseDropFile(c.kind, "X", c.bytes, d, err)) << c.what << ": " << err;
    EXPECT_EQ(d.caller.userName, c.userName) << c.what;
    EXPECT_EQ(d.caller.callerName1, c.first) << c.what;
    EXPECT_EQ(d.caller.callerName2, c.last) << c.what;
    EXPECT_EQ(d.caller.sysopFirstName, c.sysopFirst) << c.what;
    EXPECT_EQ(d.caller.sysopLastName, c.sysopLast) << c.what;
    EXPECT_EQ(d.hasSysop, !c.sysopFirst.empty()) << c.what;
    // Rows give minutes and the parser gives seconds: 25.5 in a row means 1530 here.
    EXPECT_DOUBLE_EQ(d.caller.secondsLeft, c.minutes * 60) << c.what;
    EXPECT_EQ(d.caller.ansi, c.ansi) << c.what;
    EXPECT_EQ(d.commType, c.commType) << c.what;
    EXPECT_EQ(d.handle, c.handle) << c.what;
  }
}

// Line 14 is the caller's password in the clear: nothing the door keeps or
// reports, even about a faulty file, holds it.
TEST(DropFile, DoorSysPasswordIsNeverKept) {
  const std::string password = "Hunter2-Secret";
  for (const char* minutes : {"45", "soon"}) {
    SCOPED_TRACE(minutes);
    const std::string bytes = Edit(DoorSys52(), [&](auto& l) {
      l[13] = password;
      l[17] = "x";
      l[18] = minutes;
    });
    DropFile d;
    std::string err;
    // The result is left unchecked because either outcome is fine here; only what was kept
    // matters.
    ParseDropFile(DropKind::DoorSys, "DOOR.SYS", bytes, d, err);
    for (const std::string& kept :
         {d.caller.userName, d.caller.callerName1, d.caller.callerName2, d.caller.sysopFirstName,
          d.caller.sysopLastName, d.caller.dropFile, err}) {
      EXPECT_EQ(kept.find(password), std::string::npos) << kept;
    }
  }
}

TEST(DropFile, DorInfoSysopNotAvailable) {
  DropFile d;
  std::string err;
  ASSERT_TRUE(ParseDropFile(DropKind::DorInfo, "X",
                            Edit(DorInfo(),
                                 [](auto& l) {
                                   l[1] = "N/A";
                                   l[2] = "N/A";
                                 }),
                            d, err));
  EXPECT_FALSE(d.hasSysop);
}

// One file that must be refused, with its exact error text. The loop passes the name "door32.sys"
// whatever the kind, so that prefix is expected on DOOR.SYS and DORINFO rows too.
struct Bad {
  const char* what;
  DropKind kind;
  std::string bytes;
  std::string err;
};

TEST(DropFile, BadFiles) {
  const std::vector<Bad> cases = {
      {"empty", DropKind::Door32, "", "door32.sys: the file is empty"},
      {"only blank lines", DropKind::DorInfo, "\r\n\r\n \r\n", "door32.sys: the file is empty"},
      {"only Ctrl-Z", DropKind::DoorSys, "\x1a", "door32.sys: the file is empty"},
      {"comm type not a number", DropKind::Door32,
       Edit(Door32Lines(), [](auto& l) { l[0] = "telnet"; }),
       "door32.sys line 1: comm type \"telnet\" is not a number"},
      {"no name", DropKind::Door32, Edit(Door32Lines(), [](auto& l) { l[5] = l[6] = ""; }),
       "door32.sys line 6: no caller name"},
      {"stops before the name", DropKind::Door32, Lines({"2", "5", "38400"}),
       "door32.sys line 6: no caller name"},
      {"minutes not a number", DropKind::Door32,
       Edit(Door32Lines(), [](auto& l) { l[8] = "lots"; }),
       "door32.sys line 9: time left \"lots\" is not a number"},
      {"minutes missing", DropKind::Door32, Edit(Door32Lines(), [](auto& l) { l.resize(8); }),
       "door32.sys line 9: time left is missing"},
      {"DOOR.SYS no name", DropKind::DoorSys, Edit(DoorSys52(), [](auto& l) { l[9] = ""; }),
       "door32.sys line 10: no caller name"},
      {"DOOR.SYS short, no time", DropKind::DoorSys, Lines({"COM1:", "38400", "8", "1"}),
       "door32.sys line 10: no caller name"},
      {"DOOR.SYS no time at all", DropKind::DoorSys,
       Edit(DoorSys52(),
            [](auto& l) {
              l[17] = "0";
              l[18] = "x";
            }),
       "door32.sys line 19: minutes left \"x\" is not a number"},
      {"DoorWay minutes missing", DropKind::DoorSys, Lines({"Jane Doe", "1", "2400"}),
       "door32.sys line 4: minutes left is missing"},
      {"DORINFO no user", DropKind::DorInfo, Edit(DorInfo(), [](auto& l) { l[6] = ""; }),
       "door32.sys line 7: no caller name"},
      {"DORINFO minutes junk", DropKind::DorInfo, Edit(DorInfo(), [](auto& l) { l[11] = "?"; }),
       "door32.sys line 12: minutes left \"?\" is not a number"},
      // Outside bytes in a message are escaped and cut, however many there are.
      {"terminal controls in a line", DropKind::Door32,
       Edit(Door32Lines(), [](auto& l) { l[0] = "\x1b]0;owned\x07\x1b[2J"; }),
       "door32.sys line 1: comm type \"\\x1B]0;owned\\x07\\x1B[2J\" is not a number"},
      {"a file of zero bytes", DropKind::Door32, std::string(size_t{64} << 10, '\0'),
       [] {
         std::string shown;
         for (int i = 0; i < 200; ++i) shown += "\\x00";
         return "door32.sys line 1: comm type \"" + shown + "...\" is not a number";
       }()},
  };
  for (const Bad& c : cases) {
    DropFile d;
    std::string err;
    EXPECT_FALSE(ParseDropFile(c.kind, "door32.sys", c.bytes, d, err)) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
  }
}

TEST(DropFile, KindByNameInAnyCase) {
  DropKind k;
  EXPECT_TRUE(DropKindOf("/bbs/node1/door32.sys", k));
  EXPECT_EQ(k, DropKind::Door32);
  EXPECT_TRUE(DropKindOf("Door.Sys", k));
  EXPECT_EQ(k, DropKind::DoorSys);
  // Exactly one character, a digit or a letter, may stand between DORINFO and .DEF; the list below
  // refuses none and two.
  for (const char* name : {"DORINFO1.DEF", "dorinfoA.def", "DORINFO0.DEF", "dorinfoz.DEF"}) {
    EXPECT_TRUE(DropKindOf(name, k)) << name;
    EXPECT_EQ(k, DropKind::DorInfo) << name;
  }
  for (const char* name : {"DORINFO.DEF", "DORINFO12.DEF", "DOOR32.TXT", "chain.txt", ""}) {
    EXPECT_FALSE(DropKindOf(name, k)) << name;
  }
}

TEST(DropFile, NodeDirectoryIsSearchedInOrder) {
  TempDir dir;
  std::string file, err;
  DropKind kind;
  EXPECT_FALSE(FindDropFile(dir.path(), file, kind, err));
  EXPECT_EQ(err, dir.path() + ": no DOOR32.SYS, DOOR.SYS or DORINFOn.DEF in this directory");

  // DORINFO1.DEF and a node's DORINFO2.DEF in the same case: the node's wins.
  const std::pair<const char*, DropKind> steps[] = {{"DORINFO1.DEF", DropKind::DorInfo},
                                                    {"DORINFO2.DEF", DropKind::DorInfo},
                                                    {"door.sys", DropKind::DoorSys},
                                                    {"Door32.Sys", DropKind::Door32}};
  // The files pile up in one directory and are written from the weakest to the strongest, so each
  // new one must win over those already there. Reordering the steps breaks the test. The content
  // "x" is no valid drop file: the search goes by name alone.
  for (const auto& [name, want] : steps) {
    dir.Write(name, "x\n");
    ASSERT_TRUE(FindDropFile(dir.path(), file, kind, err)) << err;
    EXPECT_EQ(file, dir.path() + "/" + name);
    EXPECT_EQ(kind, want);
  }
}

// A named file is found in any case, as in a node directory; the path the
// door reports is the one found, made absolute.
TEST(DropFile, NamedFileIsFoundInAnyCase) {
  TempDir dir;
  dir.Write("door32.sys", Lines(Door32Lines()));
  std::string file, err;
  DropKind kind;
  for (const char* given : {"DOOR32.SYS", "Door32.Sys", "door32.sys"}) {
    ASSERT_TRUE(FindDropFile(dir.path() + "/" + given, file, kind, err)) << given << ": " << err;
    EXPECT_EQ(file, dir.path() + "/door32.sys") << given;
    EXPECT_EQ(kind, DropKind::Door32) << given;
  }
  // Only the file name is matched loosely, never the directories above it.
  EXPECT_FALSE(FindDropFile(dir.path() + "/DOOR.SYS", file, kind, err));
  // When nothing matches, the error repeats the name as it was given.
  EXPECT_EQ(err, dir.path() + "/DOOR.SYS: cannot read: No such file or directory");
  // Adds a second file that differs only in case, which needs a file system that tells the two
  // apart.
  dir.Write("DOOR32.SYS", Lines(Door32Lines()));
  ASSERT_TRUE(FindDropFile(dir.path() + "/door32.sys", file, kind, err)) << err;
  EXPECT_EQ(file, dir.path() + "/door32.sys");  // an exact match wins
}

TEST(DropFile, RelativePathsAreReportedInFull) {
  TempDir dir;
  dir.Write("door32.sys", Lines(Door32Lines()));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  char there[4096];
  // The expected path comes from getcwd, not dir.path(), because the two differ when the temporary
  // directory is reached through a symbolic link. The "?" avoids building a string from a null
  // pointer and makes the comparisons below fail instead.
  const std::string full = getcwd(there, sizeof there) != nullptr ? there : "?";
  std::string named, inDir, err;
  DropKind kind;
  // The working directory belongs to the whole process, so results are only collected here and
  // checked after the change back. An ASSERT failing in between would leave later tests in this
  // directory.
  const bool found = FindDropFile("./DOOR32.SYS", named, kind, err);
  const bool foundInDir = FindDropFile(".", inDir, kind, err);
  DropFile d;
  // There is no DOOR.SYS here, and the door32.sys beside it must not be taken in its place.
  const bool loaded = LoadDropFile("DOOR.SYS", d, err);
  ASSERT_EQ(chdir(here), 0);
  EXPECT_TRUE(found && foundInDir);
  EXPECT_EQ(named, full + "/door32.sys");
  EXPECT_EQ(inDir, full + "/door32.sys");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(err, full + "/DOOR.SYS: cannot read: No such file or directory");
}

// Only a plain file is read: a FIFO would hold the door's open (and the
// node) for good, a device such as /dev/zero would be read without end. Each
// is refused at once, as a data file would be.
TEST(DropFile, AnythingButAPlainFileIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string target;  // what DOOR32.SYS links to
  };
  const Case cases[] = {{"FIFO", dir.path() + "/fifo"}, {"/dev/zero", "/dev/zero"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string drop = dir.path() + "/DOOR32.SYS";
    // Removes the link of the previous round, as symlink fails on a name that exists. The first
    // round has nothing to remove, so the result is ignored.
    unlink(drop.c_str());
    ASSERT_EQ(symlink(c.target.c_str(), drop.c_str()), 0);
    DropFile d;
    std::string err;
    // The load runs on its own thread so that a blocked open can be timed. It writes to d and err
    // by reference, so neither may be read before the future is ready.
    auto loaded = std::async(std::launch::async, [&] { return LoadDropFile(drop, d, err); });
    if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Lets a blocked open go, so the test can report instead of hanging.
      const int writer = open((dir.path() + "/fifo").c_str(), O_WRONLY | O_NONBLOCK);
      // The thread must end before FAIL returns, as it still refers to d and err.
      loaded.wait();
      // A non-blocking open of a FIFO for writing fails when nobody has it open for reading, so
      // writer may be -1.
      if (writer >= 0) close(writer);
      FAIL() << "the open blocked";
    }
    EXPECT_FALSE(loaded.get());
    // The message names the link that was asked for, not the FIFO or device it points to.
    EXPECT_EQ(err,
              drop + ": open failed: Invalid argument (code 75): a drop file must be a plain file");
  }
}

TEST(DropFile, LoadNamesTheFileOnFaults) {
  TempDir dir;
  DropFile d;
  std::string err;
  EXPECT_FALSE(LoadDropFile(dir.path() + "/DOOR32.SYS", d, err));
  EXPECT_EQ(err, dir.path() + "/DOOR32.SYS: cannot read: No such file or directory");
  // This file exists, so the refusal is about its name and not about a missing file.
  dir.Write("drop.txt", "x\n");
  EXPECT_FALSE(LoadDropFile(dir.path() + "/drop.txt", d, err));
  EXPECT_EQ(err, dir.path() +
                     "/drop.txt: not a drop file name (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF "
                     "expected)");
  dir.Write("DORINFO2.DEF", Edit(DorInfo(), [](auto& l) { l[11] = "soon"; }));
  // Given only the directory, the error must still name the file found in it, along with the line
  // at fault.
  EXPECT_FALSE(LoadDropFile(dir.path(), d, err));
  EXPECT_EQ(err, dir.path() + "/DORINFO2.DEF line 12: minutes left \"soon\" is not a number");
  dir.Write("DORINFO2.DEF", Lines(DorInfo()));
  // Reuses the d and err of the failed loads: a good file must load after them.
  EXPECT_TRUE(LoadDropFile(dir.path(), d, err)) << err;
  EXPECT_EQ(d.caller.userName, "JANE DOE");
}

}  // namespace
}  // namespace zvl
