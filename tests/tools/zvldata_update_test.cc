// zvldata update: the newest list in the mailer's folder, with its newer
// nodediffs applied, ends in DIR exactly as import of that list would put
// it; a rerun, a refusal and an empty folder change nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/app/app.h"
#include "zvldata/base/nanoseconds.h"
#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

using testing::DiffOf;
using testing::Folders;
using testing::ImportOf;
using testing::kWeek1;
using testing::LinesOf;
using testing::ListOfDay;
using testing::Names;
using testing::Outcome;
using testing::ReadDir;
using testing::Week2;
using testing::Week3;
using testing::Zvldata;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

// Each file's inode, size and modification time, by name.
std::map<std::string, std::tuple<ino_t, off_t, long, long>> Stamps(const std::string& folder) {
  std::map<std::string, std::tuple<ino_t, off_t, long, long>> stamps;
  for (const std::string& name : Names(folder)) {
    struct stat st {};
    // A function that returns a value cannot use ASSERT, so a failed stat is reported and the
    // zeroed record is stored.
    EXPECT_EQ(::stat((folder + "/" + name).c_str(), &st), 0);
    // The inode shows a file replaced by another with the same bytes; the nanoseconds show a
    // rewrite within the same second.
    stamps[name] = {st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  return stamps;
}

// Runs a chain of two steps, 351 to 358 to 365, with file names in mixed letter case. The expected
// directory comes from a plain import of list 365, so the test holds update to import's result and
// not to a copy of it.
TEST(ZvldataUpdate, ListPlainDiffAndPackedDiffGiveTheImportOfTheNewest) {
  const std::string list351 = ListOfDay(351, kWeek1);
  const std::string list358 = ListOfDay(358, Week2());
  const std::string list365 = ListOfDay(365, Week3());
  Folders f;
  f.Put("NODELIST.351", list351);
  f.Put("nodediff.358", DiffOf(list351, list358));
#ifdef ZVL_HAVE_LIBARCHIVE
  // A packed file's extension has room for two digits of the day, so day 365 becomes Z65, while
  // the file inside keeps the full number.
  f.Put("NODEDIFF.Z65", testing::MakeZip({{"NODEDIFF.365", DiffOf(list358, list365)}}));
#else
  f.Put("NODEDIFF.365", DiffOf(list358, list365));
#endif
  const Outcome r = f.Update();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list365));
  // Only the newest list is kept, line for line as the network made it.
  EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.365"), list365);
  // Day 358 was a step on the way to 365 and is not written to NLDIR.
  EXPECT_FALSE(std::filesystem::exists(f.nl + "/NODELIST.358"));
  // The text looked for stops at "NODEDIFF." because the extension after it is Z65 or 365,
  // depending on whether libarchive is built in.
  EXPECT_NE(
      r.out.find(f.nl + "/NODELIST.365 written from NODELIST.351 with nodediff.358, NODEDIFF."),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("records written to " + f.dir), std::string::npos) << r.out;
  // The week's warning is shown when not --quiet.
  EXPECT_NE(r.err.find("warning: 2:2454/1234 left out"), std::string::npos) << r.err;
}

// Finding DIR current may save the writing but not the clean-up beside it; otherwise the leftovers
// would stay at least until a newer list arrives.
TEST(ZvldataUpdate, CurrentRunStillClearsWhatAKilledRunLeft) {
  const std::string list351 = ListOfDay(351, kWeek1);
  Folders f;
  f.Put("NODELIST.351", list351);
  ASSERT_EQ(f.Update().status, 0);
  // Killed just after its swap: the old generation and the lock file stay
  // beside DIR, and DIR already holds the list.
  const std::string old = f.scratch.path() + "/.data.zvldata-new-999999";
  std::filesystem::create_directory(old);
  f.scratch.Write(".data.zvldata-new-999999/STATE.DAT", "an old generation");
  f.scratch.Write(".data.zvldata-lock", "");
  // Taken after the leftovers are planted; they lie beside DIR, so they do not show in its stamps.
  const auto dirBefore = Stamps(f.dir);
  const Outcome r = f.Update({"--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(Stamps(f.dir), dirBefore);
  // The whole scratch folder is compared, so a lock file or old generation that stayed, or a new
  // temporary entry, fails here.
  EXPECT_EQ(Names(f.scratch.path()), (std::vector<std::string>{"data", "nodelists"}));
}

// The selection must reach the import step unchanged: the same --net 102 is given to update and to
// the import it is compared with. The second half does the same for --no-crc, on folders of its
// own so that the first DIR cannot hide a directory written by mistake.
TEST(ZvldataUpdate, SelectionOptionsAreImports) {
  const std::string list351 = ListOfDay(351, kWeek1);
  const std::string list358 = ListOfDay(358, Week2());
  Folders f;
  f.Put("NODELIST.351", list351);
  f.Put("NODEDIFF.358", DiffOf(list351, list358));
  const Outcome r = f.Update({"--net", "102"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list358, {"--net", "102"}));
  // A list stated with a wrong CRC goes in only with --no-crc.
  Folders g;
  g.Put("NODELIST.351", ListOfDay(351, kWeek1, false));
  EXPECT_EQ(g.Update().status, kExitRefused);
  EXPECT_FALSE(std::filesystem::exists(g.dir));
  // The refused run left g as it was, so the same folder is accepted once the CRC is waived.
  EXPECT_EQ(g.Update({"--no-crc"}).status, kExitOk);
}

// The first run adds NODELIST.358 to NLDIR itself. That file must not count as new on the next
// run, or each run would cause another one.
TEST(ZvldataUpdate, RerunTouchesNothing) {
  Folders f;
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update().status, 0);
  const auto dirBefore = Stamps(f.dir);
  const auto nlBefore = Stamps(f.nl);
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--quiet"}}) {
    const Outcome r = f.Update(options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Stamps(f.dir), dirBefore);
    EXPECT_EQ(Stamps(f.nl), nlBefore);
    if (options.empty()) {
      // The list named is the one the first run made, not NODELIST.351 from which it started.
      EXPECT_EQ(r.out, "zvldata: " + f.dir + " is current with " + f.nl +
                           "/NODELIST.358; no new file in " + f.nl + " since; nothing written\n");
    }
  }
  // Another selection is another directory: it is written.
  EXPECT_EQ(f.Update({"--net", "103"}).status, 0);
  // DIR was current for the full list, so the changed stamps show that the options are part of
  // what makes it current.
  EXPECT_NE(Stamps(f.dir), dirBefore);
}

// A newer file that came empty, or as a server's page (one that starts
// with a byte-order mark too), is a failed download to tell of, on this run
// and on the next, never a directory current with nothing new.
TEST(ZvldataUpdate, AFailedNewerDownloadIsToldOfOnEveryRun) {
  const struct {
    std::string bytes, why;
  } cases[] = {
      {"", "empty (0 bytes)"},
      {"\xEF\xBB\xBF\r\n<!DOCTYPE html><html><body>404</body></html>",
       "a web page (HTML), not a nodelist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Folders f;
    f.PutWeeks351And358();
    ASSERT_EQ(f.Update().status, 0);
    f.Put("NODEDIFF.365", c.bytes);
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      const Outcome r = f.Update();
      EXPECT_EQ(r.status, kExitRefused) << r.out;
      EXPECT_EQ(r.out.find("no new file"), std::string::npos) << r.out;
      EXPECT_NE(r.err.find(f.nl + "/NODEDIFF.365 (0 minutes old): " + c.why +
                           ": a download that failed? Fetch it again, or remove it\n"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("1 newer file needs you (see above)"), std::string::npos) << r.err;
    }
  }
}

// DIR starts out holding day 351, so the test can show that a refusal leaves a working directory
// alone, and not just that none is made.
TEST(ZvldataUpdate, BadCrcDiffIsRefusedAndTheChainStops) {
  const std::string list351 = ListOfDay(351, kWeek1);
  const std::string list358 = ListOfDay(358, Week2());
  Folders f;
  f.Put("NODELIST.351", list351);
  ASSERT_EQ(f.Update().status, 0);
  // Both are kept: the contents show that the data is the same, the stamps that it was not written
  // again with the same bytes.
  const auto before = ReadDir(f.dir);
  const auto stamps = Stamps(f.dir);
  // The diff's new first line states a CRC its lines do not give; a good
  // diff after it has nothing to chain onto.
  f.Put("NODEDIFF.358", DiffOf(list351, ListOfDay(358, Week2(), false)));
  // Made from the correct list 358, which the bad diff before it does not yield.
  f.Put("NODEDIFF.365", DiffOf(list358, ListOfDay(365, Week3())));
  const Outcome r = f.Update({"--quiet"});
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_EQ(r.out, "");
  // Finding the text at position 0 makes this a check of how the message begins; the CRC values
  // after it are left open.
  EXPECT_EQ(
      r.err.rfind("zvldata: " + f.nl + "/NODEDIFF.358: the new list's first line gives CRC ", 0),
      0u)
      << r.err;
  EXPECT_NE(r.err.find("; the update stops there: fetch that file again, or remove it\nzvldata: "
                       "nothing written to " +
                       f.dir + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadDir(f.dir), before);
  EXPECT_EQ(Stamps(f.dir), stamps);
  // No NODELIST.358 or .365 appears: a chain that breaks off keeps no list, not even of the steps
  // before the break.
  EXPECT_EQ(Names(f.nl),
            (std::vector<std::string>{"NODEDIFF.358", "NODEDIFF.365", "NODELIST.351"}));
}

TEST(ZvldataUpdate, DiffThatDoesNotFitIsRefused) {
  const std::string list351 = ListOfDay(351, kWeek1);
  Folders f;
  f.Put("NODELIST.351", list351);
  // Its first line is the list's, but it copies more lines than there are.
  f.Put("NODEDIFF.358", LinesOf(list351)[0] + "\r\nC400\r\n\x1A");
  const Outcome r = f.Update();
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_NE(r.err.find(f.nl + "/NODEDIFF.358: line 2: C400 runs past the end of the list"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(f.dir));
}

#ifdef ZVL_HAVE_LIBARCHIVE
TEST(ZvldataUpdate, FolderHoldingOnlyAPackedList) {
  // The packed name gives only 22, which could also be day 22, 222 or 322; the file inside and the
  // list's first line say 122.
  const std::string list = ListOfDay(122, kWeek1);
  Folders f;
  f.Put("nodelist.z22", testing::MakeZip({{"NODELIST.122", list}}));
  const Outcome r = f.Update();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list));
  // Nothing was made, so nothing is kept: the folder is as the mailer left it.
  EXPECT_EQ(Names(f.nl), std::vector<std::string>{"nodelist.z22"});
  // With no plain list kept, the second run has to manage with the packed one again.
  EXPECT_EQ(f.Update().status, 0);
}
#endif

TEST(ZvldataUpdate, FolderWithoutAListSaysWhatWasLookedFor) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> options;
    std::string lookedFor;
  };
  const std::string diff = DiffOf(ListOfDay(351, kWeek1), ListOfDay(358, Week2()));
  const Case cases[] = {
      {{}, {}, "NODELIST.nnn and packed NODELIST.Xnn"},
      {{"NODEDIFF.358", "nodes.csv", "NODELIST.TXT", ".NODELIST.351.zvldata-77"},
       {},
       "NODELIST.nnn and packed NODELIST.Xnn"},
      // A diff under another name is named, with the option that takes it.
      {{"NODELIST.351"},
       {"--list-name", "ZVLNET"},
       "ZVLNET.nnn and packed ZVLNET.Xnn, in any letter case); under another name it holds "
       "NODELIST.351, a nodediff: --diff-name NODELIST takes it"},
  };
  for (const Case& c : cases) {
    Folders f;
    for (const std::string& name : c.files) f.Put(name, diff);
    const Outcome r = f.Update(c.options);
    EXPECT_EQ(r.status, kExitRefused);
    const std::string lookedFor = c.lookedFor.find(')') == std::string::npos
                                      ? c.lookedFor + ", in any letter case)"
                                      : c.lookedFor;
    EXPECT_EQ(r.err, "zvldata: " + f.nl + " holds no nodelist (looked for " + lookedFor +
                         "\nzvldata: nothing written to " + f.dir + "\n");
    EXPECT_FALSE(std::filesystem::exists(f.dir));
  }
  Folders f;
  const Outcome missing = Zvldata({"update", f.nl + "/nowhere", f.dir});
  EXPECT_EQ(missing.status, kExitRefused);
  EXPECT_EQ(missing.err.rfind("zvldata: " + f.nl + "/nowhere: No such file or directory\n", 0), 0u)
      << missing.err;
}

TEST(ZvldataUpdate, StaleAndOldDiffsArePassedOver) {
  const std::string list344 = ListOfDay(344, Week3());
  const std::string list351 = ListOfDay(351, kWeek1);
  const std::string list358 = ListOfDay(358, Week2());
  const std::string other = ListOfDay(352, {",9,Elsewhere,Reno_NV,Ro_Sel,-Unpublished-,300"});
  Folders f;
  f.Put("NODELIST.351", list351);
  f.Put("NODEDIFF.351", DiffOf(list344, list351));  // made 351: old, not mentioned
  f.Put("NODEDIFF.358", DiffOf(list351, list358));
  f.Put("NODEDIFF.365", DiffOf(other, ListOfDay(365, Week3())));  // for another list
  std::filesystem::create_directory(f.dir);  // a first run that makes it says so
  const Outcome r = f.Update({"--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list358));
  // A diff that should have applied and did not is worth a mail from cron.
  EXPECT_EQ(r.err, "zvldata: " + f.nl +
                       "/NODEDIFF.365 passed over: it is a nodediff for the list \"" +
                       LinesOf(other)[0] + "\", not for \"" + LinesOf(list358)[0] + "\"\n");
  EXPECT_EQ(r.out, "");
}

// Day 4 must count as later than day 362. NODEDIFF.362 made the list already in the folder, so the
// one diff to apply is 004.
TEST(ZvldataUpdate, DayNumbersWrapAtTheYearsEnd) {
  const std::string list355 = ListOfDay(355, Week3());
  const std::string list362 = ListOfDay(362, kWeek1);
  const std::string list004 = ListOfDay(4, Week2());
  Folders f;
  f.Put("NODELIST.355", list355);
  f.Put("NODELIST.362", list362);
  f.Put("NODEDIFF.362", DiffOf(list355, list362));
  f.Put("NODEDIFF.004", DiffOf(list362, list004));
  const Outcome r = f.Update();
  ASSERT_EQ(r.status, 0) << r.err;
  // The kept name has the day in three digits, 004, which is the form ParseListFileName accepts
  // for a plain list.
  EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.004"), list004);
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list004));
  // Next week day 004 is the newest list, not day 362.
  const std::string list011 = ListOfDay(11, Week3());
  // This diff builds on day 4, a list that the first run itself put into NLDIR.
  f.Put("NODEDIFF.011", DiffOf(list004, list011));
  ASSERT_EQ(f.Update().status, 0);
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list011));
}

// A packed diff's name keeps two digits of its day; when the list it makes
// states no day, those digits after day 362 are the new year's day 4.
TEST(ZvldataUpdate, APackedDiffWhoseListStatesNoDayIsNamedAcrossTheYearsEnd) {
#ifndef ZVL_HAVE_LIBARCHIVE
  GTEST_SKIP() << "packed diffs need libarchive";
#else
  const std::string list362 = ListOfDay(362, kWeek1);
  std::string list004 = ListOfDay(4, Week2());
  list004.replace(0, list004.find("\r\n"), ";A Testnet Nodelist");  // no day, no CRC
  Folders f;
  f.Put("NODELIST.362", list362);
  f.Put("NODEDIFF.Z04", testing::MakeZip({{"NODEDIFF.004", DiffOf(list362, list004)}}));
  const Outcome r = f.Update();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.004"), list004)
      << ::testing::PrintToString(Names(f.nl));
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list004));
  EXPECT_NE(r.err.find("/NODEDIFF.Z04: warning: the new list's first line gives no CRC; it is "
                       "not checked\n"),
            std::string::npos)
      << r.err;
  // Next week's diff, made for day 4, follows it.
  const std::string list011 = ListOfDay(11, Week3());
  f.Put("NODEDIFF.011", DiffOf(list004, list011));
  const Outcome next = f.Update();
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list011)) << next.out << next.err;
#endif
}

TEST(ZvldataUpdate, LastYearsFilesOfAnUnprunedFolderAreNotThisWeeks) {
  // A folder the mailer never prunes: last year's days 352 and 359 come
  // after this year's 351 on the day circle, only their times tell.
  const std::string list351 = ListOfDay(351, kWeek1);
  const std::string list358 = ListOfDay(358, Week2());
  const std::string old352 = ListOfDay(352, Week3());
  const std::string old359 = ListOfDay(359, Week2());
  Folders f;
  f.Put("NODELIST.351", list351);
  f.Put("NODELIST.352", old352);
  f.Put("NODELIST.359", old359);
  f.Put("NODEDIFF.359", DiffOf(old352, old359));
  f.Put("NODEDIFF.358", DiffOf(list351, list358));
  const auto now = std::filesystem::file_time_type::clock::now();
  using Days = std::chrono::duration<int, std::ratio<86400>>;
  std::filesystem::last_write_time(f.nl + "/NODELIST.352", now - Days(364));
  std::filesystem::last_write_time(f.nl + "/NODELIST.359", now - Days(357));
  std::filesystem::last_write_time(f.nl + "/NODEDIFF.359", now - Days(357));
  std::filesystem::last_write_time(f.nl + "/NODELIST.351", now - Days(7));
  std::filesystem::create_directory(f.dir);  // a first run that makes it says so
  const Outcome r = f.Update({"--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.358"), list358);
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list358));
}

TEST(ZvldataUpdate, QuietIsSilentOnSuccessAndLoudOnError) {
  Folders f;
  f.PutWeeks351And358();
  // The first run creates DIR, writes a list, and the list warns: it says
  // only that it made DIR (a mistyped path is heard of at once); the next
  // are silent.
  for (int run = 0; run < 3; ++run) {
    const Outcome r = f.Update({"-q"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, run == 0 ? testing::CreatedLine(f.dir) : "") << "run " << run;
  }
  Folders empty;
  const Outcome r = empty.Update({"--quiet"});
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_NE(r.err, "");
}

// The program as cron runs it: both streams to the mail, so --quiet must
// leave them empty.
TEST(ZvldataUpdate, TheProgramUnderCron) {
  Folders f;
  f.PutWeeks351And358();
  auto cron = [&] {
    const std::string command = std::string(ZVL_BINARY_DIR) + "/zvldata update --quiet '" + f.nl +
                                "' '" + f.dir + "' 2>&1 </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string mail;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) mail.append(buf, n);
    const int status = ::pclose(pipe);
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, mail);
  };
  EXPECT_EQ(cron(), std::make_pair(0, testing::CreatedLine(f.dir)));  // updated, DIR made
  EXPECT_EQ(cron(), std::make_pair(0, std::string()));                // current
  f.Put("NODEDIFF.365", LinesOf(ListOfDay(358, Week2()))[0] + "\r\nA1\r\nX1\r\nX1\r\n\x1A");
  const auto [status, mail] = cron();
  EXPECT_EQ(status, 1);
  EXPECT_NE(mail.find(f.nl + "/NODEDIFF.365: line 4: \"X1\" is not a command"), std::string::npos)
      << mail;
}

// Base names match in any letter case: the option says ZvlNet and the file is ZVLNET.351. The list
// that is made takes the option's spelling, hence ZvlNet.358.
TEST(ZvldataUpdate, AnOthernetsBaseNames) {
  const std::string list = ReadFileBytes(ZVL_SOURCE_DIR "/sample/zvlnet.351");
  Folders f;
  f.Put("ZVLNET.351", list);
  f.Put("zvldiff.358", ReadFileBytes(ZVL_SOURCE_DIR "/sample/zvlnet.358.diff"));
  // Its day is later than 358, so it would be a candidate for the newest list if the base name
  // were not compared.
  f.Put("NODELIST.365", ListOfDay(365, kWeek1));  // another network's list
  const Outcome r = f.Update({"--list-name", "ZvlNet", "--diff-name", "ZVLDIFF"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string made = ReadFileBytes(f.nl + "/ZvlNet.358");
  EXPECT_NE(made.find("Day number 358"), std::string::npos);
  EXPECT_EQ(ReadDir(f.dir), ImportOf(made));
}

// The example cron line on an othernet's folder: no NODELIST there, but
// its lists and diffs under their own names, told by their content, each
// named with the option that takes it; a file of such a name that is
// neither is not named.
TEST(ZvldataUpdate, AnOthernetsFilesUnderTheirOwnNamesAreNamedWithTheirOption) {
  const std::string real = ReadFileBytes(ZVL_SOURCE_DIR "/sample/zvlnet.351");
  const std::string list351 = ListOfDay(351, kWeek1);
  const std::string diff = DiffOf(list351, ListOfDay(358, Week2()));
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string hint;  // after "...in any letter case)"
  } cases[] = {
      {"a real list",
       {{"FSXNET.233", real}, {"README.TXT", "read me"}},
       "; under another name it holds FSXNET.233, a nodelist: --list-name FSXNET takes it"},
#ifdef ZVL_HAVE_LIBARCHIVE
      {"packed, as fsxNet sends it",
       {{"FSXNET.Z33", testing::MakeZip({{"FSXNET.233", real}})}},
       "; under another name it holds FSXNET.Z33, a nodelist: --list-name FSXNET takes it"},
#endif
      {"a list and diffs of their own name",
       {{"ZVLNET.351", list351}, {"ZVLDIFF.358", diff}},
       "; under other names it holds ZVLNET.351, a nodelist: --list-name ZVLNET takes it; "
       "ZVLDIFF.358, a nodediff: --diff-name ZVLDIFF takes it"},
      {"named like a list, but none", {{"FILES.001", "a.zip  the week's files\r\n"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    for (const auto& [name, bytes] : c.files) f.Put(name, bytes);
    // The newest first: the list's, then its diff's.
    for (size_t i = 0; i < c.files.size(); ++i) {
      std::filesystem::last_write_time(
          f.nl + "/" + c.files[i].first,
          std::filesystem::file_time_type::clock::now() - std::chrono::hours(i + 1));
    }
    const Outcome r = f.Update({"--quiet"});
    EXPECT_EQ(r.status, kExitRefused);
    EXPECT_EQ(r.err, "zvldata: " + f.nl +
                         " holds no nodelist (looked for NODELIST.nnn and packed NODELIST.Xnn, "
                         "in any letter case)" +
                         c.hint + "\nzvldata: nothing written to " + f.dir + "\n");
  }
  // What the hint names does take the files.
  Folders f;
  f.Put("ZVLNET.351", list351);
  f.Put("ZVLDIFF.358", diff);
  const Outcome r = f.Update({"--quiet", "--list-name", "ZVLNET", "--diff-name", "ZVLDIFF"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(ListOfDay(358, Week2())));
}

TEST(ZvldataUpdate, KeptListNeverReplacesAFile) {
  Folders f;
  f.PutWeeks351And358();
  // A packed list of day 358 counts as newest; a plain one of another
  // name would too. What stands in the way is a folder of that name.
  std::filesystem::create_directory(f.nl + "/NODELIST.358");
  const Outcome r = f.Update();
  EXPECT_EQ(r.status, kExitRefused);
  // The folder was created a moment ago, hence 0 minutes.
  EXPECT_NE(r.err.find(f.nl + "/NODELIST.358 is there already (0 minutes old) and is not the "
                              "list the nodediffs make; it is left as it is: move it away"),
            std::string::npos)
      << r.err;
  // The list has to be kept before DIR is written, so failing to keep it leaves no DIR.
  EXPECT_FALSE(std::filesystem::exists(f.dir));
}

TEST(ZvldataUpdate, UsageErrors) {
  // Covers missing and surplus folders, an option without its value, base names that are empty or
  // hold a slash or a dot, and a zone that is no number. A slash would point outside NLDIR, and a
  // dot would blur where the day's extension begins.
  const std::vector<std::vector<std::string>> bad = {
      {"update"},
      {"update", "nl"},
      {"update", "nl", "dir", "more"},
      {"update", "--list-name"},
      {"update", "--list-name", "a/b", "nl", "dir"},
      {"update", "--diff-name", "A.B", "nl", "dir"},
      {"update", "--diff-name", "", "nl", "dir"},
      {"update", "--zone", "x", "nl", "dir"},
      {"update", "--csv", "nl", "dir"},
  };
  for (const auto& args : bad) {
    // The folders nl and dir need not exist: the arguments must be judged before a folder is
    // looked at, or a missing one would give kExitRefused instead.
    const Outcome r = Zvldata(args);
    EXPECT_EQ(r.status, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("Try 'zvldata --help'."), std::string::npos) << r.err;
  }
}

TEST(ListFileNameTest, NamesOfTheWeeksFiles) {
  struct Good {
    const char* name;
    bool isDiff, packed;
    // For a packed name this is only the last two digits, so z22 gives 22 and the hundreds stay
    // open.
    int day;
  };
  const Good good[] = {
      {"NODELIST.122", false, false, 122}, {"nodelist.z22", false, true, 22},
      {"NodeDiff.A05", true, true, 5},     {"NODEDIFF.366", true, false, 366},
      {"NODELIST.001", false, false, 1},   {"nodediff.J99", true, true, 99},
  };
  for (const Good& g : good) {
    const auto f = ParseListFileName(g.name, "NODELIST", "NODEDIFF");
    ASSERT_TRUE(f.has_value()) << g.name;
    // The name is kept as spelled on disk, so nodelist.z22 does not come back in capitals.
    EXPECT_EQ(f->name, g.name);
    EXPECT_EQ(f->isDiff, g.isDiff) << g.name;
    EXPECT_EQ(f->packed, g.packed) << g.name;
    EXPECT_EQ(f->day, g.day) << g.name;
  }
  // Plain lists need exactly three digits from 001 to 366, packed ones a letter and two digits,
  // and the base name must match whole. Hidden or suffixed temporary names are refused as well, so
  // a half-written list is not taken for a real one.
  for (const char* name :
       {"NODELIST.000", "NODELIST.367", "NODELIST.12", "NODELIST.1222", "NODELIST.Z2A",
        "NODELIST.!22", "NODELISTS.122", "NODELIS.122", ".NODELIST.122.zvldata-5",
        "NODELIST.122.zvldata-5", "NODELIST", "", ".122", "ZVLNET.122"}) {
    EXPECT_FALSE(ParseListFileName(name, "NODELIST", "NODEDIFF").has_value()) << name;
  }
  // ZVLNET.122 was refused above for its base name and not its form: with other names passed in,
  // the same form is accepted.
  EXPECT_TRUE(ParseListFileName("zvlnet.122", "ZVLNET", "ZVLDIFF").has_value());
}

TEST(ListFileNameTest, DayStatedByTheFirstLine) {
  // A day of 0 here means that no valid day is stated. 1234 must not be cut down to 123, and 367
  // is past the last day of a leap year.
  const std::pair<const char*, int> cases[] = {
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374", 122},
      {";A Testnet Nodelist -- day number 4 : 1", 4},
      {";A Testnet Nodelist -- Day number  366", 366},
      {";A Testnet Nodelist -- Day number 0 : 1", 0},
      {";A Testnet Nodelist -- Day number 1234 : 1", 0},
      {";A Testnet Nodelist -- Day number 367 : 1", 0},
      {";A Testnet Nodelist : 1", 0},
      {"Day number", 0},
  };
  for (const auto& [line, day] : cases) {
    // value_or turns a missing day into 0, so the table cannot tell a missing day from a returned
    // 0.
    EXPECT_EQ(StatedDay(line).value_or(0), day) << line;
  }
}

TEST(ListFolderTest, NewestFirstByTimeThenOnTheDaysCircle) {
  struct Case {
    std::vector<std::pair<std::string, long long>> files;  // name, time
    // The names as they must stand after sorting, newest first. Each case lists its files in a
    // different order, so a sort that did nothing would fail.
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // Written in one go: the name's day decides, the year's end wrapping.
      {{{"NODELIST.100", 5}, {"NODEDIFF.107", 5}}, {"NODEDIFF.107", "NODELIST.100"}},
      {{{"NODELIST.358", 5}, {"NODEDIFF.365", 5}, {"NODEDIFF.006", 5}},
       {"NODEDIFF.006", "NODEDIFF.365", "NODELIST.358"}},
      // A diff of a list's own day made that list; a plain one is the made.
      {{{"NODEDIFF.358", 5}, {"NODELIST.Z58", 5}, {"NODELIST.358", 5}},
       {"NODELIST.358", "NODELIST.Z58", "NODEDIFF.358"}},
      // Times come first: last year's day 359 is older than this year's 351.
      {{{"NODELIST.359", 1}, {"NODELIST.351", 9}, {"NODEDIFF.004", 8}},
       {"NODELIST.351", "NODEDIFF.004", "NODELIST.359"}},
  };
  for (const Case& c : cases) {
    std::vector<FolderFile> files;
    for (const auto& [name, time] : c.files) {
      const auto f = ParseListFileName(name, "NODELIST", "NODEDIFF");
      ASSERT_TRUE(f.has_value()) << name;
      // The other values are the same for each file, which leaves the time and the name to decide
      // the order.
      files.push_back({*f, time, 100, 0, 0});
    }
    SortNewestFirst(files);
    std::vector<std::string> order;
    for (const FolderFile& f : files) order.push_back(f.file.name);
    EXPECT_EQ(order, c.order);
  }
  // Going forward from 362 across the year's end, day 4 is about a week away; going back it is
  // most of a year, so it counts as later.
  EXPECT_TRUE(IsLaterDay(4, 362, false));
  EXPECT_TRUE(IsLaterDay(4, 362, true));
  // The same pair swapped: 362 lies about a week before 4.
  EXPECT_FALSE(IsLaterDay(362, 4, false));
  // A day is not later than itself, so a diff of the list's own day is not applied to it again.
  EXPECT_FALSE(IsLaterDay(122, 122, false));
  EXPECT_TRUE(IsLaterDay(29, 122, true));  // .X29 after day 122: day 129
  // With two digits, 15 may mean 115 or 215. Day 115 is 7 days before 122 and 215 is 93 days after
  // it, so the nearer one counts and the file is older.
  EXPECT_FALSE(IsLaterDay(15, 122, true));
}

TEST(ListFolderTest, ADayAheadOfTheClockIsDriftAndMoreIsDatedAhead) {
  // A file up to a day ahead of the clock is a clock's drift, ranked by its
  // time; beyond that it is dated ahead and goes last.
  const long long now = 1'700'000'000'000'000'000;
  FolderFile drift;
  drift.modified = now + kDayNanoseconds;
  EXPECT_FALSE(IsDatedAhead(drift, now));
  drift.modified += 1;
  EXPECT_TRUE(IsDatedAhead(drift, now));

  // Ranked on the real clock, an hour either side of the day.
  constexpr long long kHour = kDayNanoseconds / 24;
  for (const auto& [ahead, first] :
       {std::pair{23 * kHour, "NODELIST.107"}, std::pair{25 * kHour, "NODELIST.100"}}) {
    std::vector<FolderFile> files;
    for (const auto& [name, time] : {std::pair{"NODELIST.100", NowNanoseconds() - kHour},
                                     std::pair{"NODELIST.107", NowNanoseconds() + ahead}}) {
      files.push_back({*ParseListFileName(name, "NODELIST", "NODEDIFF"), time, 100, 0, 0});
    }
    SortNewestFirst(files);
    EXPECT_EQ(files[0].file.name, first) << ahead / kHour << " hours ahead";
  }
}

}  // namespace
}  // namespace zvldata
