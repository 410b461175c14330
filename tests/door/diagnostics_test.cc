// What the sysop's log says about a visit: each failure, absorbed retry,
// database error, time-out and missing data file as one line naming the
// file, the operation, the code and location, and the caller.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "core/door.h"
#include "core/errors.h"
#include "tests/data/fixtures.h"
#include "tests/support/announcing_file_system.h"
#include "tests/support/door_harness.h"
#include "tests/support/faulty_file_system.h"

namespace zvl {
namespace {

using testing::AnnouncingFileSystem;
using testing::DoorHarness;
using testing::FaultyFileSystem;
using testing::HubBytes;
using testing::IndexBytes;
using testing::StateBytes;
using Op = FaultyFileSystem::Op;

constexpr std::string_view kWho = "; caller ANN SMITH; local run";

// A door over two State records and one Hub record, its files behind the
// fault layer.
struct LoggedRun {
  DoorHarness h;
  FaultyFileSystem faulty{h.files};
  AnnouncingFileSystem files{faulty, *h.kit};
  Door door{*h.kit, files};

  explicit LoggedRun(bool withData = true) {
    door.consoleLine = [](std::string_view) {};
    if (!withData) return;
    h.dir.Write("STATE.DAT", StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}) +
                                 StateBytes({"OR", "BEND", "200", "201", "HIGH DESERT"}));
    h.dir.Write("HUB.DAT", HubBytes({"100", "100", "LONE STAR BBS"}));
    h.dir.Write("STATE.SDX", IndexBytes({2, 1}));
    h.dir.Write("HUB.HDX", IndexBytes({1}));
  }
  // Keys a second apart from just after start-up's wait; the caller stays
  // `linger` seconds after the last and hangs up.
  int Run(std::string_view keys, double linger = 5) {
    double delay = 4.0;
    for (const char c : keys) {
      h.Keys(std::string(1, c), delay);
      delay = 1.0;
    }
    h.Keys("", linger);
    h.channel.HangUpAtEnd();
    return RunDoor(door);
  }
  // The lines that are not the hang-up every run here ends with.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& e : h.log.entries) {
      if (e.text.find("caller gone") == std::string::npos) lines.push_back(e.text);
    }
    return lines;
  }
};

std::string Who(std::string_view line) { return std::string(line) + std::string(kWho); }

TEST(Diagnostics, MissingDataFilesAreOneLineAtStartUp) {
  {
    LoggedRun run(/*withData=*/false);
    EXPECT_EQ(run.Run(""), kExitCallerGone);
    const std::string dir = run.h.dir.path();
    EXPECT_EQ(run.Lines(), std::vector<std::string>{Who("no STATE.DAT or HUB.DAT in " + dir +
                                                        ": run zvldata check " + dir)})
        << run.h.log.Dump();
  }
  {
    LoggedRun run;
    run.faulty.FailOpen("HUB.DAT", err::kFileNotFound);
    run.faulty.FailOpenErrno("STATE.DAT", EACCES);
    EXPECT_EQ(run.Run(""), kExitCallerGone);
    const std::string dir = run.h.dir.path();
    EXPECT_EQ(
        run.Lines(),
        (std::vector<std::string>{
            Who(dir + "/STATE.DAT: open failed: Permission denied (code 70, location 200); the "
                      "door goes on without this file"),
            Who("no HUB.DAT in " + dir + ": run zvldata check " + dir)}))
        << run.h.log.Dump();
  }
}

// Files of the wrong size: one warning each at start-up, naming the file,
// its size and what it should be; the caller's visit is as before.
TEST(Diagnostics, WrongSizesAreOneWarningEachAtStartUp) {
  LoggedRun run(/*withData=*/false);
  const std::string two = StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}) +
                          StateBytes({"OR", "BEND", "200", "201", "HIGH DESERT"});
  run.h.dir.Write("STATE.DAT", two + std::string(10, ' '));
  run.h.dir.Write("STATE.SDX", IndexBytes({2, 1}));
  run.h.dir.Write("CITY.SDX", IndexBytes({1}));
  run.h.dir.Write("PHONE.SDX", IndexBytes({2, 1}).substr(0, 7));
  run.h.dir.Write("HUB.DAT", "");
  run.h.dir.Write("HUB.HDX", IndexBytes({1}));
  // The State list pages as it always did: the 10-byte tail is no record.
  EXPECT_EQ(run.Run("1A1N"), kExitCallerGone);
  EXPECT_NE(run.h.screen.FindRow("HIGH DESERT"), 0) << run.h.screen.Dump();
  EXPECT_EQ(run.h.screen.FindRow("zvldata"), 0) << run.h.screen.Dump();
  const std::string dir = run.h.dir.path();
  const std::string check = ": run zvldata check " + dir;
  EXPECT_EQ(
      run.Lines(),
      (std::vector<std::string>{
          Who(dir +
              "/STATE.DAT is 262 bytes, not a whole number of 126-byte records: 2 records "
              "are 252 bytes" +
              check),
          Who(dir +
              "/CITY.SDX is 4 bytes, 1 entry for the 2 records of STATE.DAT: it "
              "should be 8 bytes" +
              check),
          Who(dir +
              "/PHONE.SDX is 7 bytes, not a whole number of 4-byte entries: 1 entry is 4 "
              "bytes" +
              check),
          Who(dir + "/HUB.DAT is empty (0 bytes): it should hold the list's 103-byte records" +
              check)}))
      << run.h.log.Dump();
  for (const auto& e : run.h.log.entries) {
    if (e.text.find("zvldata check") != std::string::npos) {
      EXPECT_EQ(e.level, LogLevel::Warning) << e.text;
    }
  }
}

// The advice is a command the sysop can paste, whatever the folder's name:
// a name with a blank, a quote or a shell's special byte is quoted.
TEST(Diagnostics, TheCheckCommandIsQuotedForTheShell) {
  const struct {
    std::string name;
    std::string shown;  // the folder as the command gives it, after the test's folder
  } cases[] = {
      {"zvl-data_2.0", "/zvl-data_2.0"},
      {"zvl data", "/zvl data'"},
      {"Sam's data", "/Sam'\\''s data'"},
      {"$HOME", "/$HOME'"},
  };
  for (const auto& c : cases) {
    DoorHarness h;
    const std::string dir = h.dir.path() + "/" + c.name;
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    PosixFileSystem files(dir);
    Door door(*h.kit, files);
    door.consoleLine = [](std::string_view) {};
    h.Keys("", 5);
    h.channel.HangUpAtEnd();
    EXPECT_EQ(RunDoor(door), kExitCallerGone);
    ASSERT_FALSE(h.log.entries.empty());
    const bool quoted = c.shown.ends_with('\'');
    EXPECT_EQ(h.log.entries[0].text,
              Who("no STATE.DAT or HUB.DAT in " + dir + ": run zvldata check " +
                  (quoted ? "'" : "") + h.dir.path() + c.shown))
        << c.name;
  }
}

// Names written in lower case, as a copy from another system may leave
// them: the line says the door's names are upper case.
TEST(Diagnostics, LowerCaseNamesGetAHint) {
  LoggedRun run(/*withData=*/false);
  run.h.dir.Write("state.dat", StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}));
  run.h.dir.Write("HUB.DAT", HubBytes({"100", "100", "LONE STAR BBS"}));
  run.h.dir.Write("HUB.HDX", IndexBytes({1}));
  run.h.dir.Write("Nodeid.hdx", IndexBytes({1}));
  // The Hub list, List Node ID: its index is there only as Nodeid.hdx.
  EXPECT_EQ(run.Run("2B1"), kExitFatalError) << run.h.screen.Dump();
  const std::string dir = run.h.dir.path();
  EXPECT_EQ(run.Lines(),
            (std::vector<std::string>{
                Who("no STATE.DAT in " + dir +
                    " (it holds state.dat: the door's file names are upper case): run zvldata "
                    "check " +
                    dir),
                Who(dir +
                    "/NODEID.HDX: open failed: No such file or directory; the folder holds "
                    "Nodeid.hdx, but the door's file names are upper case (code 53, location "
                    "300); run-time error, status 2: run zvldata check " +
                    dir)}))
      << run.h.log.Dump();
}

TEST(Diagnostics, EachFailureNamesItsFileOperationCodeAndLocation) {
  struct Case {
    const char* what;
    std::function<void(LoggedRun&)> arrange;
    std::string keys;
    int status;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"an index entry of 0: the line names the index and the entry, not STATE.DAT",
       [](LoggedRun& r) { r.h.dir.Write("CITY.SDX", "   2   0"); },
       "1B1N ",
       kExitGoodBye,
       {Who("DIR/CITY.SDX: entry 2 names record 0, which is no record of STATE.DAT (code 63, "
            "location 220); database error shown, then the good-bye: run zvldata check DIR")}},
      {"an index that cannot be opened: the fatal report",
       [](LoggedRun& r) { r.faulty.FailOpenErrno("STATE.SDX", EACCES); },
       "1A1",
       kExitFatalError,
       {Who("DIR/STATE.SDX: open failed: Permission denied (code 70, location 300); run-time "
            "error, status 2: run zvldata check DIR")}},
      {"a read error while searching",
       [](LoggedRun& r) {
         r.faulty.Add({Op::Read, "STATE.DAT", 0, err::kDiskMedia, -1, EIO});
       },
       "1A2tx\r ",
       kExitGoodBye,
       {Who("DIR/STATE.DAT: read of records from 1 failed: Input/output error (code 72, "
            "location 230); database error shown, then the good-bye: run zvldata check DIR")}},
      {"a lock the kit announced, retried twice",
       [](LoggedRun& r) {
         r.files.name = "STATE.SDX";
         r.files.code = err::kPermissionDenied;
         r.faulty.Add({Op::Read, "STATE.SDX", 0, err::kPermissionDenied, 2});
       },
       "1A1",
       kExitCallerGone,
       {Who("DIR/STATE.SDX: read failed (code 70, location 302); file locked, retry 1 of 50"),
        Who("DIR/STATE.SDX: read failed (code 70, location 302); file locked, retry 2 of 50")}},
  };
  for (const Case& c : cases) {
    LoggedRun run;
    c.arrange(run);
    EXPECT_EQ(run.Run(c.keys, 10), c.status) << c.what << "\n" << run.h.screen.Dump();
    std::vector<std::string> lines;
    for (std::string line : c.lines) {
      for (size_t at; (at = line.find("DIR")) != std::string::npos;) {
        line.replace(at, 3, run.h.dir.path());
      }
      lines.push_back(line);
    }
    EXPECT_EQ(run.Lines(), lines) << c.what << "\n" << run.h.log.Dump();
    for (const auto& e : run.h.log.entries) {
      if (e.text.find("retry") != std::string::npos) {
        EXPECT_EQ(e.level, LogLevel::Warning) << e.text;
      } else if (e.text.find("failed") != std::string::npos) {
        EXPECT_EQ(e.level, LogLevel::Error) << e.text;
      }
    }
  }
}

TEST(Diagnostics, InactivityTimeOutAndHangUpAreTold) {
  LoggedRun run;
  // Nobody types after start-up: the good-bye after five idle minutes.
  run.h.channel.giveUpAfter = 3600;
  EXPECT_EQ(RunDoor(run.door), kExitGoodBye);
  ASSERT_EQ(run.h.log.entries.size(), 1u) << run.h.log.Dump();
  EXPECT_EQ(run.h.log.entries[0].text,
            Who("no key for 300 seconds: inactivity time-out, good-bye shown"));
  EXPECT_EQ(run.h.log.entries[0].level, LogLevel::Notice);

  LoggedRun gone;
  EXPECT_EQ(gone.Run("1"), kExitCallerGone);
  EXPECT_EQ(gone.h.log.Dump(), Who("caller gone (connection closed), status 3") + "\n");
}

}  // namespace
}  // namespace zvl
