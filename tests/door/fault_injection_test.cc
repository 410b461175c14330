// Each step of the door that touches a file, made to fail in each way a
// file can fail, through the whole door from start-up: what the caller ends
// up seeing, and that the door either goes on or ends cleanly.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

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

constexpr int kShort = FaultyFileSystem::kShortRead;

// A whole door over three State records and two Hub records, its files
// behind the fault layer; every screen the caller saw is kept.
struct FaultRun {
  DoorHarness h;
  FaultyFileSystem faulty{h.files};
  AnnouncingFileSystem files{faulty, *h.kit};
  Door door{*h.kit, files};
  std::vector<std::string> screens;  // the screen after every write
  int status = -1;

  FaultRun() {
    h.dir.Write("STATE.DAT", StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}) +
                                 StateBytes({"OR", "BEND", "200", "201", "HIGH DESERT"}) +
                                 StateBytes({"TX", "WACO", "100", "102", "BRAZOS BBS"}));
    h.dir.Write("HUB.DAT", HubBytes({"100", "100", "LONE STAR BBS"}) +
                               HubBytes({"200", "200", "HIGH DESERT"}));
    h.dir.Write("STATE.SDX", IndexBytes({3, 1, 2}));
    h.dir.Write("HUB.HDX", IndexBytes({2, 1}));
    door.consoleLine = [](std::string_view) {};
    h.channel.onWrite = [this](std::string_view bytes) {
      h.screen.Feed(bytes);
      screens.push_back(h.screen.Dump());
    };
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
    status = RunDoor(door);
    return status;
  }

  bool EverShown(std::string_view text) const {
    for (const std::string& s : screens) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Visible rows, top to bottom, with trailing empty rows dropped.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= h.screen.rows(); ++r) rows.push_back(h.screen.Row(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
};

enum class Outcome {
  NoData,         // the list's notice, then the main menu again
  DatabaseError,  // the database error screen, a key, the good-bye
  Fatal,          // the three-line report, status 2
  GoesOn,         // the caller never notices
};

std::string NumberText(int n) { return " " + std::to_string(n); }

// Checks what `run` ended with against `outcome` for a failure with `code`
// at `location`.
void CheckOutcome(const FaultRun& run, Outcome outcome, int code, int location,
                  std::string_view goesOnText) {
  const std::string dump = run.h.screen.Dump();
  switch (outcome) {
    case Outcome::NoData:
      // The notice waits for a key; the caller left there.
      EXPECT_EQ(run.status, kExitCallerGone);
      EXPECT_GT(run.h.screen.FindRow("There is currently no data in this option"), 0) << dump;
      EXPECT_GT(run.h.screen.FindRow("Please tell your SysOp to install the data"), 0) << dump;
      EXPECT_GT(run.h.screen.FindRow("[Press any key]"), 0) << dump;
      break;
    case Outcome::DatabaseError: {
      EXPECT_EQ(run.status, kExitGoodBye) << dump;
      const std::string line = "Error in " + NumberText(code) + "in line " + NumberText(location);
      bool whole = false;
      for (const std::string& s : run.screens) {
        const auto at = s.find(line);
        if (at == std::string::npos) continue;
        const auto next = s.find("An unknown internal error has occured with the database", at);
        whole = next != std::string::npos &&
                s.find("Please notify you sysop of the error!", next) != std::string::npos;
        if (whole) break;
      }
      EXPECT_TRUE(whole) << line << "\n" << dump;
      // Then the good-bye, drawn to its last line.
      EXPECT_GT(run.h.screen.FindRow("Good-bye"), 0) << dump;
      EXPECT_GT(run.h.screen.FindRow("Data: (541) 555-0143"), 0) << dump;
      break;
    }
    case Outcome::Fatal: {
      EXPECT_EQ(run.status, kExitFatalError) << dump;
      EXPECT_EQ(run.door.kit.kitErrorCode, code);
      EXPECT_EQ(run.door.kit.kitRetryCount, -1);
      // The report is the last thing on the screen; no good-bye follows.
      const std::vector<std::string> rows = run.Rows();
      ASSERT_GE(rows.size(), 3u) << dump;
      EXPECT_EQ(rows[rows.size() - 1],
                "Error # " + NumberText(code) + "in line " + NumberText(location))
          << dump;
      EXPECT_EQ(rows[rows.size() - 2],
                "Please notify SysOp: Pgm failure in Main Module of Zolvane List")
          << dump;
      const char* message = code == err::kFileNotFound       ? "File not found"
                            : code == err::kPermissionDenied ? "Permission denied"
                            : code == err::kBadFileName      ? "Bad file name specified"
                                                             : nullptr;
      if (message != nullptr) {
        EXPECT_NE(rows[rows.size() - 3].find(message), std::string::npos) << dump;
      }
      EXPECT_FALSE(run.EverShown("Good-bye")) << dump;
      break;
    }
    case Outcome::GoesOn:
      EXPECT_EQ(run.status, kExitCallerGone) << dump;
      EXPECT_GT(run.h.screen.FindRow(goesOnText), 0) << dump;
      EXPECT_FALSE(run.EverShown("Error")) << dump;
      break;
  }
}

struct Failure {
  const char* what;
  int code;
};

// The ways a file can fail, with the codes the file layer gives for them.
const std::vector<Failure>& Failures() {
  static const std::vector<Failure> failures = {
      {"not found", ErrorCodeFromErrno(ENOENT)},
      {"permission denied", ErrorCodeFromErrno(EACCES)},
      {"I/O error", ErrorCodeFromErrno(EIO)},
      {"is a directory", ErrorCodeFromErrno(EISDIR)},
      {"name too long", ErrorCodeFromErrno(ENAMETOOLONG)},
      {"short read", kShort},
  };
  return failures;
}

struct Step {
  const char* what;
  Op op;
  const char* file;
  int skip;  // calls of `op` on `file` that succeed first
  const char* keys;
  Outcome outcome;  // for an error code
  int code;         // the code reported; 0: the failure's own
  int location;     // where the door reports it
  Outcome shortRead;
  int shortCode, shortLocation;
  const char* goesOnText;  // on screen when the caller never notices
};

constexpr const char* kPagerPrompt = "(N)ext, (P)revious, (R)estart, (E)xit, (M)enu";

// 1: State List; A: List By State; 1: list all, 2: pick (then TX).
const Step kSteps[] = {
    {"start-up probe, State open", Op::Open, "STATE.DAT", 0, "1", Outcome::NoData, 0, 0,
     Outcome::GoesOn, 0, 0, "(A) List By State"},
    {"start-up probe, State count", Op::Size, "STATE.DAT", 0, "1", Outcome::NoData, 0, 0,
     Outcome::GoesOn, 0, 0, "(A) List By State"},
    {"start-up probe, Hub open", Op::Open, "HUB.DAT", 0, "2", Outcome::NoData, 0, 0,
     Outcome::GoesOn, 0, 0, "(A) List By Hub ID"},
    // The pager goes on without its file; its first read has nothing open.
    {"pager re-open", Op::Open, "STATE.DAT", 1, "1A1", Outcome::Fatal, err::kBadFileNumber,
     loc::kPagerReadState, Outcome::GoesOn, 0, 0, kPagerPrompt},
    // The count fails after the file opened: the pager still has it.
    {"pager re-open count", Op::Size, "STATE.DAT", 1, "1A1", Outcome::GoesOn, 0, 0, Outcome::GoesOn,
     0, 0, kPagerPrompt},
    {"search scan open", Op::Open, "STATE.DAT", 1, "1A2TX\rK", Outcome::DatabaseError, 0,
     loc::kOpenStateFile, Outcome::GoesOn, 0, 0, kPagerPrompt},
    {"search scan read", Op::Read, "STATE.DAT", 0, "1A2TX\rK", Outcome::DatabaseError, 0,
     loc::kSearchReadState, Outcome::GoesOn, 0, 0, kPagerPrompt},
    {"index open", Op::Open, "STATE.SDX", 0, "1A1", Outcome::Fatal, 0, loc::kOpenIndex,
     Outcome::GoesOn, 0, 0, kPagerPrompt},
    {"index count", Op::Size, "STATE.SDX", 0, "1A1", Outcome::Fatal, 0, loc::kSizeIndex,
     Outcome::GoesOn, 0, 0, kPagerPrompt},
    // Half the index: entry 1 whole, the rest blank, and a blank entry is
    // record 0, which the pager's trap reports when the caller reaches it.
    {"index read", Op::Read, "STATE.SDX", 0, "1A1NK", Outcome::Fatal, 0, loc::kReadIndex,
     Outcome::DatabaseError, err::kBadRecordNumber, loc::kPagerReadState, kPagerPrompt},
    {"pager record read", Op::Read, "STATE.DAT", 0, "1A1K", Outcome::DatabaseError, 0,
     loc::kPagerReadState, Outcome::GoesOn, 0, 0, kPagerPrompt},
};

TEST(FaultInjectionTest, EveryFileStepUnderEveryFailure) {
  for (const Step& step : kSteps) {
    for (const Failure& failure : Failures()) {
      // Only reads can come back short.
      if (failure.code == kShort && step.op != Op::Read) continue;
      SCOPED_TRACE(std::string(step.what) + ", " + failure.what);
      FaultRun run;
      run.faulty.Add({step.op, step.file, step.skip, failure.code, -1});
      run.Run(step.keys);
      if (failure.code == kShort) {
        CheckOutcome(run, step.shortRead, step.shortCode, step.shortLocation, step.goesOnText);
        continue;
      }
      CheckOutcome(run, step.outcome, step.code != 0 ? step.code : failure.code, step.location,
                   step.goesOnText);
    }
  }
}

TEST(FaultInjectionTest, AFailedProbeLeavesTheOtherListWorking) {
  FaultRun run;
  run.faulty.FailOpen("STATE.DAT", err::kPermissionDenied);
  // The notice, a key, the main menu, then the Hub list's first record.
  run.Run("1K2A1");
  EXPECT_TRUE(run.EverShown("There is currently no data in this option"));
  EXPECT_GT(run.h.screen.FindRow(kPagerPrompt), 0) << run.h.screen.Dump();
  EXPECT_GT(run.h.screen.FindRow("HIGH DESERT"), 0) << run.h.screen.Dump();
}

// Failures the kit announced beforehand are absorbed by the door-wide route
// (only before a list has armed its file's trap).
TEST(FaultInjectionTest, AnnouncedLockIsRetriedThenGoesOn) {
  FaultRun run;
  run.files.name = "STATE.SDX";
  run.files.code = err::kPermissionDenied;
  run.faulty.Add({Op::Read, "STATE.SDX", 0, err::kPermissionDenied, 2});
  const double start = run.h.clock.Now();
  run.Run("1A1", 10);
  // Two waits of three seconds, then the index's first record.
  EXPECT_EQ(run.door.kit.kitRetryCount, 2);
  EXPECT_GE(run.h.clock.Now() - start, 6.0);
  EXPECT_GT(run.h.screen.FindRow(kPagerPrompt), 0) << run.h.screen.Dump();
  EXPECT_GT(run.h.screen.FindRow("BRAZOS BBS"), 0) << run.h.screen.Dump();
  EXPECT_FALSE(run.EverShown("Error"));
}

TEST(FaultInjectionTest, AnnouncedLockThatStaysEndsAfterFiftyRetries) {
  FaultRun run;
  run.files.name = "STATE.SDX";
  run.files.code = err::kPermissionDenied;
  run.faulty.FailOpen("STATE.SDX", err::kPermissionDenied);
  const double start = run.h.clock.Now();
  run.Run("1A1", 200);
  CheckOutcome(run, Outcome::Fatal, err::kPermissionDenied, loc::kOpenIndex, "");
  EXPECT_EQ(run.faulty.opens(), 2 + 51);  // the probes, then 51 tries
  EXPECT_GE(run.h.clock.Now() - start, 150.0);
}

TEST(FaultInjectionTest, AnnouncedNotFoundIsSkippedAndTheSubMenuComesBack) {
  FaultRun run;
  run.files.name = "STATE.SDX";
  run.files.code = err::kFileNotFound;
  run.faulty.FailOpen("STATE.SDX", err::kFileNotFound);
  run.Run("1A1");
  EXPECT_EQ(run.status, kExitCallerGone);
  EXPECT_EQ(run.door.kit.kitErrorCode, 1);
  EXPECT_GT(run.h.screen.FindRow("(2)=Pick A Specific State"), 0) << run.h.screen.Dump();
  EXPECT_FALSE(run.EverShown("Error"));
}

TEST(FaultInjectionTest, AnArmedTrapTakesFailuresTheKitAnnounced) {
  // After a list has been paged its trap is armed: even an announced lock
  // ends in the database error, not in a retry.
  FaultRun run;
  run.files.name = "STATE.SDX";
  run.files.code = err::kPermissionDenied;
  run.faulty.Add({Op::Read, "STATE.SDX", 1, err::kPermissionDenied, -1});
  run.Run("1A1EK1K");
  EXPECT_TRUE(run.EverShown("BRAZOS BBS"));
  CheckOutcome(run, Outcome::DatabaseError, err::kPermissionDenied, loc::kReadIndex, "");
  EXPECT_EQ(run.door.kit.kitRetryCount, 0);
}

}  // namespace
}  // namespace zvl
