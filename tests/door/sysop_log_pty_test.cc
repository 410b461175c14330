// What the real program tells the sysop about a visit, on a BBS that runs
// it on a pseudo-terminal: every line reaches the system log, none reaches
// the caller's screen, and a standard error of its own gets them unless
// --quiet.
#include <fcntl.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/door.h"
#include "kit/sysop_log.h"
#include "tests/data/fixtures.h"
#include "tests/support/door_harness.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"
#include "tests/support/syslog_capture.h"

namespace zvl {
namespace {

using testing::IndexBytes;
using testing::MonotonicNow;
using testing::PtyDoor;
using testing::StateBytes;
using testing::SyslogCapture;
using testing::TempDir;

std::string Door32(const TempDir& dir) {
  dir.Write("door32.sys",
            "0\r\n-1\r\n38400\r\nTest BBS\r\n1\r\nAnn Smith\r\nAnnS\r\n50\r\n45\r\n1\r\n3\r\n");
  return dir.path() + "/door32.sys";
}

// A State list whose index points at record 0: the pager's read fails.
void BrokenIndex(const TempDir& data) {
  data.Write("STATE.DAT", StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}));
  data.Write("STATE.SDX", IndexBytes({0, 1}));
  data.Write("HUB.DAT", testing::HubBytes({"100", "100", "LONE STAR BBS"}));
  data.Write("HUB.HDX", IndexBytes({1}));
}

std::string ReadAll(int fd) {
  fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string s;
  char buf[1024];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  return s;
}

TEST(SysopLogPty, DatabaseErrorIsLoggedNeverShownAsALogLine) {
  for (const bool ownStderr : {false, true}) {
    for (const bool quiet : {false, true}) {
      if (!ownStderr && quiet) continue;
      const std::string what =
          std::string(ownStderr ? "own stderr" : "stderr is the pty") + (quiet ? ", --quiet" : "");
      SyslogCapture log;
      TempDir scratch, data;
      BrokenIndex(data);
      const std::string drop = Door32(scratch);
      int errPipe[2];
      ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
      PtyDoor door;
      if (ownStderr) door.stderrFd = errPipe[1];
      std::vector<std::string> args = {"--data", data.path(), drop};
      if (quiet) args.insert(args.begin(), "--quiet");
      ASSERT_TRUE(door.Start(args));
      close(errPipe[1]);
      ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << door.screen.Dump();
      door.Send("1A1");
      ASSERT_TRUE(door.WaitFor("[Press any key]")) << door.screen.Dump();
      EXPECT_NE(door.screen.FindRow("Error in "), 0) << door.screen.Dump();
      const std::string line = data.path() +
                               "/STATE.SDX: entry 1 names record 0, which is no record of "
                               "STATE.DAT (code 63, location 220); database error shown, then "
                               "the good-bye: run zvldata check " +
                               data.path() + "; caller AnnS; drop file " + drop;
      EXPECT_TRUE(log.WaitFor("zvldoor[" + std::to_string(door.pid()) + "]: " + line))
          << what << "\n"
          << log.Dump();
      door.Send(" ");
      EXPECT_EQ(door.WaitExit(8), 0) << what;
      EXPECT_EQ(door.output.find("code 63"), std::string::npos) << what;
      EXPECT_EQ(ReadAll(errPipe[0]), ownStderr && !quiet ? "zvldoor: " + line + "\n" : "") << what;
      close(errPipe[0]);
    }
  }
}

TEST(SysopLogPty, HangUpIsLogged) {
  SyslogCapture log;
  TempDir scratch, data;
  BrokenIndex(data);
  const std::string drop = Door32(scratch);
  PtyDoor door;
  ASSERT_TRUE(door.Start({"--data", data.path(), drop}));
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << door.screen.Dump();
  door.HangUp();
  EXPECT_EQ(door.WaitExit(2), 3);
  EXPECT_TRUE(log.WaitFor("), status 3; caller AnnS; drop file " + drop)) << log.Dump();
  EXPECT_NE(log.lines.back().find("caller gone ("), std::string::npos) << log.Dump();
}

// The time-up message stays three seconds on the real program too, and
// what the caller types meanwhile changes nothing.
TEST(SysopLogPty, TimeUpIsHeldThreeSecondsThenStatus4) {
  SyslogCapture log;
  TempDir scratch, data;
  BrokenIndex(data);
  // DOOR.SYS gives seconds: eight, enough for the title and the menu.
  std::string doorSys;
  const char* lines[] = {"COM0:", "38400", "8",         "3",    "38400", "N",   "N",
                         "N",     "N",     "Ann Smith", "Town", "555",   "555", "x",
                         "50",    "1",     "01/01/24",  "8",    "1",     "GR",  "24"};
  for (const char* l : lines) doorSys += std::string(l) + "\r\n";
  scratch.Write("DOOR.SYS", doorSys);
  PtyDoor door;
  ASSERT_TRUE(door.Start({"--data", data.path(), scratch.path() + "/DOOR.SYS"}));
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << door.screen.Dump();
  ASSERT_TRUE(door.WaitFor("Your time is up.", 10)) << door.screen.Dump();
  const double shown = MonotonicNow();
  const testing::LoadFreeTimer sinceShown([&] { return door.RunDelay(); });
  door.Send("1");
  const int status = door.WaitExit(6);
  EXPECT_EQ(status, 4);
  EXPECT_GT(MonotonicNow() - shown, 2.7);
  EXPECT_LT(sinceShown.Seconds(), 4.0);
  EXPECT_EQ(door.screen.FindRow("Press Choice  (A to J)"), 0) << door.screen.Dump();
  EXPECT_TRUE(log.WaitFor("time limit reached, status 4; caller Ann Smith")) << log.Dump();
}

// libfaketime from Debian's faketime package, or empty when it is missing.
std::string FakeTimeLibrary() {
  glob_t found{};
  std::string path;
  if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0) {
    path = found.gl_pathv[0];
  }
  globfree(&found);
  return path;
}

// Five idle minutes on the real program: libfaketime runs its clock a
// hundred times fast, so they pass in three seconds.
TEST(SysopLogPty, InactivityTimeOutOnTheRealProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime must be loaded before libfaketime";
#endif
  const std::string faketime = FakeTimeLibrary();
  if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed (Debian faketime)";
  SyslogCapture log;
  TempDir scratch, data;
  BrokenIndex(data);
  const std::string drop = Door32(scratch);
  PtyDoor door;
  door.env = {"LD_PRELOAD=" + faketime, "FAKETIME=+0 x100"};
  ASSERT_TRUE(door.Start({"--data", data.path(), drop}));
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << door.screen.Dump();
  ASSERT_TRUE(door.WaitFor("Good-bye", 20)) << door.screen.Dump();
  EXPECT_EQ(door.WaitExit(10), kExitGoodBye);
  EXPECT_TRUE(
      log.WaitFor("]: no key for 300 seconds: inactivity time-out, good-bye shown; "
                  "caller AnnS; drop file " +
                  drop))
      << log.Dump();
  EXPECT_EQ(door.screen.FindRow("zvldoor"), 0) << door.screen.Dump();
}

// The same end on the fake clock, logging through the real sink.
TEST(SysopLogPty, InactivityTimeOutThroughTheSystemLogSink) {
  SyslogCapture log;
  testing::DoorHarness h;
  SystemLogSink sink(/*toStderr=*/false);
  h.kit->sysopLog().SetSink(&sink);
  h.channel.giveUpAfter = 3600;
  EXPECT_EQ(h.Run(), kExitGoodBye);
  EXPECT_TRUE(
      log.WaitFor("<13>", 1) &&
      log.WaitFor("]: no key for 300 seconds: inactivity time-out, good-bye shown; caller ANN "
                  "SMITH; local run"))
      << log.Dump();
}

}  // namespace
}  // namespace zvl
