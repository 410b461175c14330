/*
 * Checks how the door-wide run-time handler settles a failure: by a skip, by a retry after a wait,
 * or by a report that ends the door. A test loads kitErrorCode, the failure announced in advance,
 * and kitRetryCount, sends a code through ReportFailure or RunStep, then reads both variables back
 * along with the screen, console or log. The result depends on the announced code, the actual code
 * and the count together, so the variables must be set before the report. A status of -1 means
 * that the door goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::SpineRun;

// Second line of the full report, the same on the screen, the console and the log. The short
// report from inside the handler leaves it out.
constexpr const char* kNotify = "Please notify SysOp: Pgm failure in Main Module of Zolvane List";

// Adds a recorder for console lines to the spine run. The hook captures this, so an ErrorRun must
// not be copied or moved while its door can still report.
struct ErrorRun : SpineRun {
  ErrorRun() {
    door().consoleLine = [this](std::string_view line) { console.emplace_back(line); };
  }
  // Reports one failure through the active route; -1 when it did not end.
  int Report(int code, int location, Outcome* outcome = nullptr) {
    return Until([&] {
      const Outcome o = ReportFailure(door(), code, location);
      // A failure that ends the door does not come back from ReportFailure, so *outcome then keeps
      // the caller's value. Check the status for -1 before using the outcome.
      if (outcome != nullptr) *outcome = o;
    });
  }
  std::vector<std::string> console;
};

// Absorbed failures: the outcome and what the kit's variables hold after.
TEST(RunTimeErrorTest, AbsorbedFailures) {
  // A skip leaves error code 1, while a retry leaves the announced 70 even when the actual code
  // was 63. Code 53 does not touch its count of 7; code 57 adds one, taking 9 to 10 and -5 to -4
  // with no clamp at zero.
  struct Case {
    const char* name;
    int code;
    int16_t announced, count;
    Outcome outcome;
    int16_t errorAfter, countAfter;
    // Seconds on the run's clock: a retry waits three before it returns, a skip none.
    double waited;
  };
  const Case cases[] = {
      {"53 announced", 53, 53, 7, Outcome::Skip, 1, 7, 0},
      {"57 announced, first", 57, 57, 0, Outcome::Skip, 1, 1, 0},
      {"57 announced, tenth", 57, 57, 9, Outcome::Skip, 1, 10, 0},
      {"57 with a negative counter", 57, 57, -5, Outcome::Skip, 1, -4, 0},
      {"63 under an announced lock", 63, 70, 0, Outcome::Retry, 70, 1, 3},
      {"63 under a lock, last retry", 63, 70, 49, Outcome::Retry, 70, 50, 3},
      {"70 announced", 70, 70, 0, Outcome::Retry, 70, 1, 3},
      {"70 announced, last retry", 70, 70, 49, Outcome::Retry, 70, 50, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRun run;
    run.kit().kitErrorCode = c.announced;
    run.kit().kitRetryCount = c.count;
    Outcome outcome{};
    ASSERT_EQ(run.Report(c.code, 400, &outcome), -1);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(run.kit().kitErrorCode, c.errorAfter);
    EXPECT_EQ(run.kit().kitRetryCount, c.countAfter);
    EXPECT_NEAR(run.Elapsed(), c.waited, 0.3);
    // The flag must drop again after an absorbed failure, or the next one would be taken for a
    // failure inside the handler and end the door.
    EXPECT_FALSE(run.door().inHandler);
    EXPECT_TRUE(run.console.empty());
  }
}

// An announced 53 has no limit, unlike 57, which ends the door at the eleventh report.
TEST(RunTimeErrorTest, AnnouncedFileNotFoundEndsTheLineEveryTime) {
  ErrorRun run;
  run.kit().outText = "Looking";
  for (int i = 0; i < 100; ++i) {
    // Announced afresh on each pass because the skip before it left the code at 1, and an
    // unannounced 53 is fatal.
    run.kit().kitErrorCode = 53;
    Outcome outcome{};
    ASSERT_EQ(run.Report(53, 100, &outcome), -1);
    ASSERT_EQ(outcome, Outcome::Skip);
  }
  run.kit().Flush();
  // The pending text with the first line end, then one line end each time.
  std::string ends;
  for (int i = 0; i < 99; ++i) ends += "\r\n";
  const std::string& out = run.h.channel.output();
  // Guards the unsigned subtraction below: 99 line ends make 198 bytes, and "Looking" with its own
  // line end adds 9, so the output needs at least 207.
  ASSERT_GE(out.size(), ends.size() + 9);
  EXPECT_EQ(out.substr(out.size() - ends.size() - 9), "Looking\r\n" + ends);
  EXPECT_EQ(run.kit().kitRetryCount, 0);
}

// Fatal ends: the three report lines on the caller's screen and status 2.
TEST(RunTimeErrorTest, FatalEnds) {
  // The limits are tested before the count goes up: 57 is fatal at a count of 10 but skipped at 9,
  // and 70 is fatal at 50 but retried at 49. Code 63 is retried only under an announced 70;
  // announced as itself it is fatal at once.
  struct Case {
    const char* name;
    int code;
    int16_t announced, count;
    const char* message;
  };
  const Case cases[] = {
      {"53 not announced", 53, 0, 0, "File not found"},
      {"53 under another announcement", 53, 57, 0, "File not found"},
      {"57 not announced", 57, 0, 0, "Comm Port I/O Error"},
      {"57 at the limit", 57, 57, 10, "Comm Port I/O Error"},
      {"63 without a lock", 63, 0, 0, "Bad record number"},
      {"63 announced as itself", 63, 63, 0, "Bad record number"},
      {"63 under a lock, limit reached", 63, 70, 50, "Bad record number"},
      {"64 with nothing announced", 64, 0, 0, "Bad file name specified"},
      {"64 announced as a lock", 64, 70, 0, "Bad file name specified"},
      {"64 announced as 53", 64, 53, 0, "Bad file name specified"},
      {"70 not announced", 70, 0, 0, "Permission denied"},
      {"70 at the limit", 70, 70, 50, "Permission denied"},
      {"unlisted code", 61, 70, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRun run;
    run.kit().kitErrorCode = c.announced;
    run.kit().kitRetryCount = c.count;
    run.kit().textColor = 6;
    EXPECT_EQ(run.Report(c.code, 400), kExitFatalError);
    testing::VtermScreen& s = run.screen();
    EXPECT_EQ(s.Row(1), c.message) << s.Dump();
    EXPECT_EQ(s.Row(2), kNotify);
    // The number is followed directly by "in line", with no blank between them, and two blanks
    // stand before each number.
    EXPECT_EQ(s.Row(3), "Error #  " + std::to_string(c.code) + "in line  400");
    EXPECT_EQ(s.Row(4), "");
    EXPECT_EQ(s.Color(2, 1), 6);  // the colour in force
    // The actual code replaces the announced one, so 63 reported under 70 leaves 63 here.
    EXPECT_EQ(run.kit().kitErrorCode, c.code);
    EXPECT_EQ(run.kit().kitRetryCount, -1);
    EXPECT_EQ(s.FindRow("Good-bye"), 0);
    EXPECT_DOUBLE_EQ(run.Elapsed(), 0.0);  // no wait, no key
    EXPECT_TRUE(run.console.empty());
  }
}

TEST(RunTimeErrorTest, UnlistedCodeReportsWhatWasPending) {
  ErrorRun run;
  run.kit().outText = "half a line";
  EXPECT_EQ(run.Report(61, 120), kExitFatalError);
  // An unlisted code has an empty message, so the pending text stands alone on the row where the
  // message would be.
  EXPECT_EQ(run.screen().Row(1), "half a line");
  EXPECT_EQ(run.screen().Row(3), "Error #  61in line  120");
}

TEST(RunTimeErrorTest, CommErrorsSkippedTenTimesThenFatal) {
  ErrorRun run;
  int skips = 0;
  int status = -1;
  // The bound of 20 stops the loop if the limit ever fails. Counts 0 to 9 give ten skips; the
  // eleventh report finds 10 and ends the door.
  for (int i = 0; i < 20 && status == -1; ++i) {
    run.kit().kitErrorCode = 57;  // the kit announces it before each step
    Outcome outcome{};
    status = run.Report(57, 110, &outcome);
    if (status == -1 && outcome == Outcome::Skip) ++skips;
  }
  EXPECT_EQ(skips, 10);
  EXPECT_EQ(status, kExitFatalError);
  EXPECT_EQ(run.screen().Row(1), "Comm Port I/O Error");
}

TEST(RunTimeErrorTest, LockedFileRetriedFiftyTimesThenPermissionDenied) {
  ErrorRun run;
  // Set once only, since a retry leaves 70 in place for the next attempt.
  run.kit().kitErrorCode = 70;
  int attempts = 0;
  const int status = run.Until([&] {
    RunStep(run.door(), 400, [&] {
      ++attempts;
      return err::kPermissionDenied;
    });
  });
  EXPECT_EQ(status, kExitFatalError);
  // The first attempt plus fifty retries. The 51st failure finds the count at 50 and ends the door
  // with no further wait, hence 50 times 3 seconds below.
  EXPECT_EQ(attempts, 51);
  EXPECT_NEAR(run.Elapsed(), 150.0, 1.0);  // three seconds before each retry
  EXPECT_EQ(run.screen().Row(1), "Permission denied");
  EXPECT_EQ(run.screen().Row(3), "Error #  70in line  400");
  EXPECT_EQ(run.kit().kitErrorCode, 70);
  EXPECT_EQ(run.kit().kitRetryCount, -1);
}

TEST(RunTimeErrorTest, RetryRepeatsOnlyTheFailingStep) {
  ErrorRun run;
  run.kit().kitErrorCode = 70;
  int attempts = 0;
  StepResult result{};
  ASSERT_EQ(run.Until([&] {
    // Attempts 1 and 2 fail with 63, which counts as the announced lock; attempt 3 returns 0,
    // which RunStep takes as success.
    result = RunStep(run.door(), 300, [&] { return ++attempts < 3 ? 63 : 0; });
  }),
            -1);
  EXPECT_EQ(result, StepResult::Done);
  EXPECT_EQ(attempts, 3);
  // Success does not reset the count; it stays at the two retries used.
  EXPECT_EQ(run.kit().kitRetryCount, 2);
}

TEST(RunTimeErrorTest, KitNotReadySendsTheReportToTheConsole) {
  ErrorRun run;
  run.kit().kitReady = 0;
  run.kit().kitErrorCode = 0;
  EXPECT_EQ(run.Report(64, 300), kExitFatalError);
  const std::vector<std::string> want = {"Bad file name specified", kNotify,
                                         "Error #  64in line  300"};
  EXPECT_EQ(run.console, want);
  EXPECT_EQ(run.h.channel.output(), "");  // the caller sees nothing of it
  EXPECT_EQ(run.kit().kitErrorCode, 64);
  EXPECT_EQ(run.kit().kitRetryCount, -1);
  // Nothing may stay queued, or a later flush could still show it to the caller.
  EXPECT_EQ(run.kit().outText, "");
}

TEST(RunTimeErrorTest, KitNotReadyUnlistedCodeGivesAnEmptyFirstLine) {
  ErrorRun run;
  run.kit().kitReady = 0;
  EXPECT_EQ(run.Report(61, 100), kExitFatalError);
  const std::vector<std::string> want = {"", kNotify, "Error #  61in line  100"};
  EXPECT_EQ(run.console, want);
}

TEST(RunTimeErrorTest, FailureInsideTheHandlerIsNotHandledAgain) {
  ErrorRun run;
  run.door().inHandler = true;
  run.kit().kitErrorCode = 70;  // would otherwise be retried
  EXPECT_EQ(run.Report(70, 101), kExitFatalError);
  // Inside the handler only the number line is written, without message or notice, and the
  // announced lock earns no retry.
  const std::vector<std::string> want = {"Error #  70in line  101"};
  EXPECT_EQ(run.console, want);
  EXPECT_EQ(run.kit().kitErrorCode, 70);
  EXPECT_EQ(run.kit().kitRetryCount, -1);
  EXPECT_DOUBLE_EQ(run.Elapsed(), 0.0);
}

// The door's own console is the sysop's log: each line of the report
// reaches it as an error, none reaches the caller.
TEST(RunTimeErrorTest, WithoutAConsoleTheReportGoesToTheSysopsLogAsErrors) {
  struct Case {
    const char* what;
    bool inHandler;  // else the kit cannot show text
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"kit not ready", false, {"Bad file name specified", kNotify, "Error #  64in line  300"}},
      {"failure inside the handler", true, {"Error #  64in line  300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRun run;
    // The constructor installed a recorder, so it has to be removed for the door to fall back to
    // the log.
    run.door().consoleLine = nullptr;
    run.door().inHandler = c.inHandler;
    if (!c.inHandler) run.kit().kitReady = 0;
    run.kit().kitErrorCode = 0;
    EXPECT_EQ(run.Report(64, 300), kExitFatalError);
    for (const std::string& line : c.lines) {
      // The log line carries the caller's details after the report text; the added "; caller "
      // makes sure that the text ends where expected.
      const auto found = run.h.log.With(line + "; caller ");
      ASSERT_EQ(found.size(), 1u) << line << "\n" << run.h.log.Dump();
      EXPECT_EQ(found[0].level, LogLevel::Error) << line;
    }
    EXPECT_EQ(run.h.log.With(kNotify).size(), c.inHandler ? 0u : 1u);
    EXPECT_EQ(run.h.channel.output(), "");
  }
}

}  // namespace
}  // namespace zvl
