// zvldata update left in cron: a year of weeks through the real program,
// with the weeks a sysop meets (a failed download, a missing week, an
// archive of two files, a network naming its diffs like its lists), a
// folder of a hundred old lists, a chain of diffs that grows past every
// limit, and files the run must not read or show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/asan.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/stamp.h"

namespace zvldata {
namespace {

using testing::DiffOf;
using testing::Folders;
using testing::ImportOf;
using testing::kWeek1;
using testing::LinesOf;
using testing::ListOfDay;
using testing::Names;
using testing::ReadDir;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

testing::ProgramRan RunProgram(const std::vector<std::string>& args) {
  return testing::RunZvldataProgram({args});
}

testing::ProgramRan Update(const Folders& f, std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"update"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(f.nl);
  args.push_back(f.dir);
  return RunProgram(args);
}

std::string Three(int day) {
  std::string s = std::to_string(day);
  return std::string(3 - s.size(), '0') + s;
}

std::string Two(int day) {
  const std::string s = std::to_string(day % 100);
  return s.size() == 1 ? "0" + s : s;
}

// Week `k`'s entries: one node renamed each week, so every week differs.
std::vector<std::string> WeekLines(int k) {
  std::vector<std::string> w = kWeek1;
  w[2] = ",7,Lantern_Week_" + std::to_string(k) + ",Tacoma_WA,Floyd_Gor,1-253-555-0104,9600";
  return w;
}

// Day numbers of a year of 365 days, from day 330 on, one week apart.
int DayOfWeek(int k) { return (329 + 7 * k) % 365 + 1; }

// A diff as the network sends it, zipped where archives can be read;
// returns its name.
std::string PutDiff(const Folders& f, int day, const std::string& diff) {
#ifdef ZVL_HAVE_LIBARCHIVE
  const std::string name = "NODEDIFF.Z" + Two(day);
  f.Put(name, testing::MakeZip({{"NODEDIFF." + Three(day), diff}}));
#else
  const std::string name = "NODEDIFF." + Three(day);
  f.Put(name, diff);
#endif
  return name;
}

// Sixty weeks as cron runs them, the year's end between: each week's
// DIR is the import of that week's list, the week's trouble is said and
// ends when the network's next full list comes, and update never keeps
// more than one list of its own, so next year's day numbers meet no list
// of this year's.
TEST(ZvldataUpdateYears, SixtyWeeksWithTheirTroubles) {
  Folders f;
  // Made by the sysop beforehand: a first run that makes it says so.
  std::filesystem::create_directory(f.dir);
  std::string last = ListOfDay(DayOfWeek(0), WeekLines(0));
  f.Put("NODELIST." + Three(DayOfWeek(0)), last);
  std::string held = last;  // what DIR should hold
  std::vector<std::string> delivered = {"NODELIST." + Three(DayOfWeek(0))};
  bool fullListNext = false;
  for (int k = 0; k < 60; ++k) {
    const int day = DayOfWeek(k);
    const std::string week = ListOfDay(day, WeekLines(k));
    const std::string what = "week " + std::to_string(k) + ", day " + std::to_string(day);
    int expected = kExitOk;
    std::string said;  // what the week's mail must say
    if (k == 0) {
      // Already in place.
    } else if (k == 12) {
      // A missing week: nothing came.
    } else if (k == 5 || k == 9) {
      // A failed download: an empty file, or the web server's error page.
      const std::string name = "NODEDIFF.Z" + Two(day);
      f.Put(name, k == 5 ? "" : "<!DOCTYPE html><html><body>404 Not Found</body></html>");
      delivered.push_back(name);
      expected = kExitRefused;
      said = "zvldata: " + f.nl + "/" + name + " (0 minutes old): " +
             (k == 5 ? "empty (0 bytes)" : "a web page (HTML), not a nodelist") +
             ": a download that failed? Fetch it again, or remove it\n";
      fullListNext = true;
    } else if (fullListNext || k == 15) {
      // The network's full list. Once it came as an archive of two: last
      // week's list beside this week's, the old one passed over.
      fullListNext = false;
#ifdef ZVL_HAVE_LIBARCHIVE
      const std::string name = "NODELIST.Z" + Two(day);
      std::vector<std::pair<std::string, std::string>> members = {{"NODELIST." + Three(day), week}};
      if (k == 15) members.insert(members.begin(), {"NODELIST." + Three(DayOfWeek(k - 1)), held});
      f.Put(name, testing::MakeZip(members));
      if (k == 15) {
        said = "zvldata: " + f.nl + "/" + name + ": passed over NODELIST." +
               Three(DayOfWeek(k - 1)) + " in the ZIP archive: it holds 2 files and NODELIST." +
               Three(day) + " is the newest nodelist of them\n";
      }
#else
      const std::string name = "NODELIST." + Three(day);
      f.Put(name, week);
#endif
      delivered.push_back(name);
      last = week;
    } else {
      delivered.push_back(PutDiff(f, day, DiffOf(last, week)));
      last = week;
    }
    if (expected == kExitOk && k != 12) held = week;
    // An old list passed over in an archive needs nothing of the sysop:
    // it is said only without --quiet.
    const auto r =
        Update(f, k == 15 ? std::vector<std::string>{} : std::vector<std::string>{"--quiet"});
    EXPECT_EQ(r.status, expected) << what << "\n" << r.err;
    if (k == 15) {
      EXPECT_EQ(r.out.substr(0, said.size()), said) << what;
    } else {
      EXPECT_EQ(r.out, "") << what;
      EXPECT_EQ(r.err.substr(0, said.size()), said) << what;
      if (said.empty()) {
        EXPECT_EQ(r.err, "") << what;
      }
    }
    EXPECT_EQ(ReadDir(f.dir), ImportOf(held)) << what;
    // The one list update keeps is the week's; the rest is the network's.
    std::vector<std::string> made;
    for (const std::string& name : Names(f.nl)) {
      if (std::find(delivered.begin(), delivered.end(), name) == delivered.end()) {
        made.push_back(name);
      }
    }
    EXPECT_LE(made.size(), 1u) << what << ": " << ::testing::PrintToString(made);
    for (const std::string& name : delivered) {
      EXPECT_TRUE(std::filesystem::exists(f.nl + "/" + name)) << what << ": " << name;
    }
  }
  // A rerun of a quiet week finds DIR current from the listing and says so.
  const auto again = Update(f);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find(" is current with "), std::string::npos) << again.out << again.err;
}

// The day numbers of next year meet this year's names: the list update
// made for day 358 went once day 365's took its place, so next year's list
// of day 358 is kept and used, not refused as a file already there.
TEST(ZvldataUpdateYears, NextYearsDayMeetsNoListOfThisYears) {
  Folders f;
  f.PutWeeks351And358();
  const std::string list358 = ListOfDay(358, testing::Week2());
  ASSERT_EQ(Update(f, {"--quiet"}).status, 0);
  const std::string list365 = ListOfDay(365, testing::Week3());
  f.Put("NODEDIFF.365", DiffOf(list358, list365));
  ASSERT_EQ(Update(f, {"--quiet"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(f.nl + "/NODELIST.358"));
  EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.365"), list365);
  // A year on, as a tosser replaces files of the same name.
  std::vector<std::string> next = WeekLines(100);
  const std::string again351 = ListOfDay(351, next);
  next[2] = ",7,Next_Year,Tacoma_WA,Floyd_Gor,1-253-555-0104,9600";
  const std::string again358 = ListOfDay(358, next);
  f.Put("NODELIST.351", again351);
  f.Put("NODEDIFF.358", DiffOf(again351, again358));
  const auto r = Update(f, {"--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.358"), again358);
  EXPECT_EQ(ReadDir(f.dir), ImportOf(again358));
}

// A network that names its lists, packed lists and diffs alike: what each
// file is, its content tells, with --list-name alone.
TEST(ZvldataUpdateYears, DiffsNamedLikeTheList) {
  const std::string list123 = ListOfDay(123, kWeek1);
  const std::string list130 = ListOfDay(130, testing::Week2());
  Folders f;
  f.Put("tqwnet.123", list123);
  f.Put("tqwnet.d30", DiffOf(list123, list130));
  const auto r = Update(f, {"--list-name", "TQWNET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list130));
  EXPECT_EQ(ReadFileBytes(f.nl + "/TQWNET.130"), list130);
  // And both names given as one is no longer a usage error.
  f.Put("tqwnet.d37", DiffOf(list130, ListOfDay(137, testing::Week3())));
  const auto same = Update(f, {"--list-name", "TQWNET", "--diff-name", "tqwnet", "--quiet"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(ListOfDay(137, testing::Week3())));
}

// A list of 4,510 entries, about half a megabyte.
std::string LargeList(int day, int salt) {
  std::vector<std::string> lines = {"Zone,1,Zone_One,North_America,Ann_Orvley,-Unpublished-,300"};
  for (int net = 1; net <= 9; ++net) {
    lines.push_back("Host," + std::to_string(100 + net) + ",Net,Seattle_WA,Bo,-Unpublished-,300");
    for (int node = 1; node <= 500; ++node) {
      lines.push_back("," + std::to_string(node) + ",The_Copper_Lantern_Of_Week_" +
                      std::to_string(salt) + ",Tacoma_Heights_WA,Cora_Drawick," +
                      "1-253-555-0101,33600,CM,XA,V34,IBN:bbs.example.org,U,ENC");
    }
  }
  return ListOfDay(day, lines);
}

// A folder the mailer never prunes: a hundred lists, ninety-nine of them
// old, some of those failed downloads. Only the newest is read, so the
// run holds little more than one list and old trouble says nothing.
TEST(ZvldataUpdateYears, AHundredFileFolderCostsOneList) {
  Folders f;
  for (int k = 0; k < 99; ++k) {
    const std::string name = "NODELIST." + Three(k + 1);
    f.Put(name, k % 10 == 0 ? std::string() : LargeList(k + 1, k));
    std::filesystem::last_write_time(
        f.nl + "/" + name,
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * (200 - k)));
  }
  const std::string current = LargeList(200, 200);
  f.Put("NODELIST.200", current);
  std::filesystem::create_directory(f.dir);  // a first run that makes it says so
  const auto r = Update(f, {"--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(ReadDir(f.dir), ImportOf(current));
#ifndef ZVL_ASAN  // the sanitizer's own memory hides the program's
  // Ninety-nine old lists read would be some 100 MB more.
  EXPECT_LT(r.peakKb, 48 * 1024) << "peak " << r.peakKb << " KB";
#endif
}

// Diffs that each copy the list and add half a million lines (28 MB): the chain stops
// as soon as the list it makes would pass 64 MB, nothing is written, and
// memory stays within a few times the limit.
TEST(ZvldataUpdateYears, AChainOfDiffsStopsAtTheLimit) {
  Folders f;
  const std::string first = ListOfDay(300, kWeek1);
  f.Put("NODELIST.300", first);
  std::string oldFirst = LinesOf(first)[0];
  size_t oldLines = LinesOf(first).size();
  const std::string added = ",1,Filler_Line_To_Grow_By,Town,Sysop,-Unpublished-,300\r\n";
  for (int k = 1; k <= 4; ++k) {
    // No CRC on the new first lines: the size is what stops them.
    const std::string newFirst = ";A Testnet Nodelist -- Day number " + std::to_string(300 + k);
    std::string diff = oldFirst + "\r\nD1\r\nA1\r\n" + newFirst + "\r\nC" +
                       std::to_string(oldLines - 1) + "\r\nA500000\r\n";
    diff.reserve(diff.size() + added.size() * 500000 + 1);
    for (int i = 0; i < 500000; ++i) diff += added;
    f.Put("NODEDIFF." + std::to_string(300 + k), diff + "\x1A");
    oldFirst = newFirst;
    oldLines += 500000;
  }
  const std::vector<std::string> before = Names(f.nl);
  const auto r = Update(f, {"--quiet"});
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_NE(
      r.err.find(f.nl + "/NODEDIFF.303: line 6: the list it makes would pass 64 MB, more "
                        "than any nodelist: refused; the update stops there: fetch that file"),
      std::string::npos)
      << r.err.substr(0, 2000);
  EXPECT_EQ(Names(f.nl), before);
  EXPECT_FALSE(std::filesystem::exists(f.dir));
#ifndef ZVL_ASAN
  EXPECT_LT(r.peakKb, 4 * 64 * 1024) << "peak " << r.peakKb << " KB";
#endif
}

// Files the run must not show: a link to a file NLDIR's owner could not
// read is not read at all; a file that is neither a list nor a diff is
// named, never quoted; archive member names reach the terminal escaped.
TEST(ZvldataUpdateYears, WhatIsNeverReadOrShown) {
  Folders f;
  const std::string list = ListOfDay(358, kWeek1);
  f.Put("NODELIST.358", list);
  f.scratch.Write("secret", "root:*:20228:0:99999:7:::\n");
  ASSERT_EQ(::chmod((f.scratch.path() + "/secret").c_str(), 0600), 0);
  std::filesystem::create_symlink(f.scratch.path() + "/secret", f.nl + "/NODEDIFF.365");
  const bool asRoot = ::geteuid() == 0;
  // Root in nobody's folder, as a sysop who accepts it: it still never
  // reads through the link into root's file.
  if (asRoot) {
    ASSERT_EQ(::chown(f.nl.c_str(), 65534, 65534), 0);
  }
  const auto r = Update(f, asRoot ? std::vector<std::string>{"--quiet", "--allow-shared-folder"}
                                  : std::vector<std::string>{"--quiet"});
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_EQ(r.err.find("root:*"), std::string::npos) << r.err;
  const std::string named = f.nl + "/NODEDIFF.365 (0 minutes old): ";
  EXPECT_NE(r.err.find(named + (asRoot ? "a file of root with mode 0600, which " + f.nl +
                                             "'s owner nobody could not read: not read"
                                       : "neither a nodelist nor a nodediff: not used; remove it")),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the update goes on with " + f.nl + "/NODELIST.358"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list));
#ifdef ZVL_HAVE_LIBARCHIVE
  // A member named to retitle and clear the sysop's terminal.
  Folders g;
  g.Put("NODELIST.Z58", testing::MakeZip({{"../../etc/\x1b]0;owned\x07\x1b[2J", "not a list"},
                                          {"NODELIST.358", list}}));
  const auto z = Update(g);
  EXPECT_EQ(z.status, 0) << z.err;
  EXPECT_EQ((z.out + z.err).find('\x1b'), std::string::npos) << z.out;
  EXPECT_NE(z.out.find("passed over ../../etc/\\x1B]0;owned\\x07\\x1B[2J in the ZIP archive"),
            std::string::npos)
      << z.out;
  // A truncated archive, in words a sysop can act on.
  const std::string zip = testing::MakeZip({{"NODELIST.365", ListOfDay(365, kWeek1)}});
  g.Put("NODELIST.Z65", zip.substr(0, zip.size() / 2));
  const auto cut = Update(g, {"--quiet"});
  EXPECT_EQ(cut.status, kExitRefused);
  EXPECT_NE(cut.err.find(g.nl + "/NODELIST.Z65 (0 minutes old): the ZIP archive is damaged or cut "
                                "short: download it again, or remove it"),
            std::string::npos)
      << cut.err;
#endif
}

// A file dated a year ahead (a wrong clock) is named, is read after the
// files dated before now, and does not make this week's list last year's.
TEST(ZvldataUpdateYears, AFileFromTheFutureLeavesThisWeek) {
  Folders f;
  const std::string list = ListOfDay(100, kWeek1);
  f.Put("NODELIST.100", list);
  f.Put("NODELIST.Z07", "");
  std::filesystem::last_write_time(
      f.nl + "/NODELIST.Z07",
      std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 400));
  const auto r = Update(f, {"--quiet"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find(f.nl + "/NODELIST.Z07 is dated 399 days ahead of the clock"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list));
}

// Nodes 1 to `count` of the last net, each entered twice: a warning each.
void AddNodesTwice(std::vector<std::string>& lines, int count) {
  for (int i = 1; i <= count; ++i) {
    lines.push_back("," + std::to_string(i) + ",First,Town,Sy,-Unpublished-,300");
    lines.push_back("," + std::to_string(i) + ",Again,Town,Sy,-Unpublished-,300");
  }
}

// Three warnings are still a line each; the fourth sums them up.
TEST(ZvldataUpdateYears, ThreeWarningsAreListedFourSummed) {
  for (const int count : {3, 4}) {
    SCOPED_TRACE(count);
    std::vector<std::string> lines = {"Host,5,Net_5,Earth,Bo,-Unpublished-,300"};
    AddNodesTwice(lines, count);
    Folders f;
    f.Put("NODELIST.100", ListOfDay(100, lines));
    const auto r = Update(f);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string path = f.nl + "/NODELIST.100";
    std::string listed;
    for (int i = 1; i <= 3; ++i) {
      listed += path + ":" + std::to_string(2 * i + 2) + ": warning: node ID 5/" +
                std::to_string(i) + " is already at line " + std::to_string(2 * i + 1) +
                "; both are kept\n";
    }
    EXPECT_EQ(r.err, count == 3 ? listed
                                : path +
                                      ": warning: 4 entries to look at, the first: line 4: node "
                                      "ID 5/1 is already at line 3; both are kept; line 6: node "
                                      "ID 5/2 is already at line 5; both are kept; line 8: node "
                                      "ID 5/3 is already at line 7; both are kept; zvldata "
                                      "import of the list names every one\n");
  }
}

// A new week's list that changes no record brings back none of the
// warnings the sysop has already been told of.
TEST(ZvldataUpdateYears, ANewListThatChangesNoRecordRepeatsNoWarning) {
  std::vector<std::string> lines = {"Host,5,Net_5,Earth,Bo,-Unpublished-,300"};
  AddNodesTwice(lines, 2);
  Folders f;
  f.Put("NODELIST.100", ListOfDay(100, lines));
  const auto first = Update(f);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find(": warning: node ID 5/1 is already at line 3"), std::string::npos)
      << first.err;
  f.Put("NODELIST.107", ListOfDay(107, lines));
  const auto next = Update(f);
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "");
  EXPECT_NE(next.out.find("changes no record"), std::string::npos) << next.out;
}

// The stamp vouches only for the data files it names: a directory that
// import replaced meanwhile (carrying the stamp over) is not current.
TEST(ZvldataUpdateYears, AStampOutlivedByAnImportIsNoStamp) {
  Folders f;
  const std::string list = ListOfDay(358, kWeek1);
  f.Put("NODELIST.358", list);
  ASSERT_EQ(Update(f, {"--quiet"}).status, 0);
  f.scratch.Write("other", ListOfDay(100, testing::Week3()));
  ASSERT_EQ(RunProgram({"import", f.scratch.path() + "/other", f.dir}).status, 0);
  ASSERT_TRUE(std::filesystem::exists(f.dir + "/" + std::string(kStampName)));
  const auto r = Update(f);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list));
  EXPECT_NE(r.out.find("records written to " + f.dir), std::string::npos) << r.out;
}

// Warnings for cron: many are one line with their count, none is given
// for a zone coordinator that hosts the net of its number, and the weeks
// that find DIR current say none again.
TEST(ZvldataUpdateYears, WarningsAreSummedAndSaidOnce) {
  std::vector<std::string> lines = {
      "Zone,21,Zone_21,Earth,Ann,-Unpublished-,300", "Host,21,Net_21,Earth,Ann,-Unpublished-,300",
      "Region,5,Region_5,Earth,Bo,-Unpublished-,300", "Host,5,Net_5,Earth,Bo,-Unpublished-,300"};
  AddNodesTwice(lines, 5);
  Folders f;
  f.Put("NODELIST.100", ListOfDay(100, lines));
  const auto r = Update(f);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string path = f.nl + "/NODELIST.100";
  EXPECT_EQ(r.err, path +
                       ": warning: 5 entries to look at, the first: line 7: node ID 5/1 is "
                       "already at line 6; both are kept; line 9: node ID 5/2 is already at "
                       "line 8; both are kept; line 11: node ID 5/3 is already at line 10; "
                       "both are kept; zvldata import of the list names every one\n");
  const auto again = Update(f);
  EXPECT_EQ(again.err, "");
  // Two hosts of one net are a real conflict.
  Folders g;
  g.Put("NODELIST.100", ListOfDay(100, {lines[0], lines[1], lines[1]}));
  EXPECT_EQ(Update(g).err, g.nl +
                               "/NODELIST.100:4: warning: node ID 21/0 is already at line 3; "
                               "both are kept\n");
}

// Three runs started together, as three timers or a cron line and a
// sysop's hand may start them: one writes DIR, the two that waited find it
// current. The test holds the update's lock (NLDIR's own flock) till all
// three say they wait, so each of them waits, however the machine runs them.
TEST(ZvldataUpdateYears, RunsThatWaitedFindTheDirectoryCurrent) {
  Folders f;
  f.PutWeeks351And358();
  int held = ::open(f.nl.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // A run that waits without saying so gives up in time.
  const std::string one =
      std::string(ZVL_BINARY_DIR) + "/zvldata update --wait 30 '" + f.nl + "' '" + f.dir + "' 2>&1";
  const std::string command = "(" + one + " & " + one + " & " + one + " & wait) </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
    return n;
  };
  const std::string waiting = "zvldata: waiting for another update of " + f.nl + "\n";
  char buf[4096];
  for (ssize_t n = 1; n > 0;) {
    if (held >= 0 && count(waiting) == 3) ::close(std::exchange(held, -1));
    n = ::read(::fileno(pipe), buf, sizeof buf);
    if (n > 0) said.append(buf, static_cast<size_t>(n));
  }
  if (held >= 0) ::close(held);
  ASSERT_EQ(::pclose(pipe), 0) << said;
  EXPECT_EQ(count(waiting), 3u) << said;
  EXPECT_EQ(count("records written to " + f.dir), 1u) << said;
  EXPECT_EQ(count(f.dir + " is current with "), 2u) << said;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(ListOfDay(358, testing::Week2())));
}

}  // namespace
}  // namespace zvldata
