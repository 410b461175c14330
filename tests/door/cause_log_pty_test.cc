// What the system log tells a sysop about a directory that went wrong, as
// the real program writes it: the full path, the reason in words, the file
// at fault, and what to run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/door.h"
#include "kit/sysop_log.h"
#include "tests/support/door_harness.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/pty_door.h"
#include "tests/support/syslog_capture.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::FaultyFileSystem;
using testing::PtyDoor;
using testing::SyslogCapture;
using testing::TempDir;

// A directory built by zvldata from the five-BBS fixture, and a drop file.
struct BuiltRun {
  SyslogCapture log;
  TempDir scratch, data;
  std::string drop;
  PtyDoor door;

  BuiltRun() {
    EXPECT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
    scratch.Write(
        "door32.sys",
        "0\r\n-1\r\n38400\r\nTest BBS\r\n1\r\nAnn Smith\r\nAnnS\r\n50\r\n45\r\n1\r\n3\r\n");
    drop = scratch.path() + "/door32.sys";
  }
  bool Start() {
    return door.Start({"--data", data.path(), drop}) && door.WaitFor("Press Choice  (1 to 5)");
  }
  // The whole line as the log socket gets it, after the header.
  bool Logged(const std::string& text) {
    return log.WaitFor("zvldoor[" + std::to_string(door.pid()) + "]: " + text +
                       "; caller AnnS; drop file " + drop);
  }
  std::string Check() const { return ": run zvldata check " + data.path(); }
};

TEST(CauseLogPty, ATruncatedRecordFileIsOneWarningAndTheCallerSeesNothingNew) {
  BuiltRun run;
  std::filesystem::resize_file(run.data.path() + "/STATE.DAT", 300);
  ASSERT_TRUE(run.Start()) << run.door.screen.Dump();
  EXPECT_TRUE(run.Logged(run.data.path() +
                         "/STATE.DAT is 300 bytes, not a whole number of 126-byte records: 2 "
                         "records are 252 bytes" +
                         run.Check()))
      << run.log.Dump();
  EXPECT_EQ(run.door.output.find("zvldata"), std::string::npos);
  EXPECT_EQ(run.door.screen.FindRow("zvldoor"), 0) << run.door.screen.Dump();
  run.door.HangUp();
  EXPECT_EQ(run.door.WaitExit(4), kExitCallerGone);
}

TEST(CauseLogPty, AnIndexEntryOfZeroNamesTheIndex) {
  BuiltRun run;
  // List By City, its second entry overwritten as "   0".
  const std::string city = run.data.path() + "/CITY.SDX";
  std::string bytes = testing::ReadFileBytes(city);
  ASSERT_GE(bytes.size(), 8u);
  bytes.replace(4, 4, "   0");
  run.data.Write("CITY.SDX", bytes);
  ASSERT_TRUE(run.Start()) << run.door.screen.Dump();
  run.door.Send("1B1");
  ASSERT_TRUE(run.door.WaitFor("(M)enu")) << run.door.screen.Dump();
  run.door.Send("N");
  ASSERT_TRUE(run.door.WaitFor("[Press any key]")) << run.door.screen.Dump();
  EXPECT_NE(run.door.screen.FindRow("Error in  63in line  220"), 0) << run.door.screen.Dump();
  EXPECT_TRUE(run.Logged(run.data.path() +
                         "/CITY.SDX: entry 2 names record 0, which is no record of STATE.DAT "
                         "(code 63, location 220); database error shown, then the good-bye" +
                         run.Check()))
      << run.log.Dump();
  run.door.Send(" ");
  EXPECT_EQ(run.door.WaitExit(8), kExitGoodBye);
}

// The umask 077 folder: the BBS's user may not read STATE.DAT. Root reads
// everything, so there the refusal comes from the fault layer, logged
// through the same system-log sink.
TEST(CauseLogPty, AnUnreadableFileSaysPermissionDenied) {
  const std::string why =
      "/STATE.DAT: open failed: Permission denied (code 70, location 200); "
      "the door goes on without this file";
  if (geteuid() != 0) {
    BuiltRun run;
    ASSERT_EQ(chmod((run.data.path() + "/STATE.DAT").c_str(), 0), 0);
    ASSERT_TRUE(run.Start()) << run.door.screen.Dump();
    EXPECT_TRUE(run.Logged(run.data.path() + why)) << run.log.Dump();
    run.door.Send("1");
    EXPECT_TRUE(run.door.WaitFor("There is currently no data in this option"))
        << run.door.screen.Dump();
    run.door.HangUp();
    EXPECT_EQ(run.door.WaitExit(4), kExitCallerGone);
    return;
  }
  SyslogCapture log;
  testing::DoorHarness h;
  TempDir scratch;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, h.dir.path()), 0);
  FaultyFileSystem files(h.files);
  files.FailOpenErrno("STATE.DAT", EACCES);
  Door door(*h.kit, files);
  door.goodByeScreen = h.door->goodByeScreen;
  SystemLogSink sink(/*toStderr=*/false);
  h.kit->sysopLog().SetSink(&sink);
  h.Keys("1", 4);
  h.Keys("", 2);
  h.channel.HangUpAtEnd();
  EXPECT_EQ(RunDoor(door), kExitCallerGone);
  EXPECT_NE(h.screen.FindRow("There is currently no data in this option"), 0) << h.screen.Dump();
  EXPECT_TRUE(log.WaitFor("]: " + h.dir.path() + why + "; caller ANN SMITH; local run"))
      << log.Dump();
}

// A relative --data is named by its full path, as the sysop finds it.
TEST(CauseLogPty, AMissingDataFolderIsNamedInFull) {
  SyslogCapture log;
  TempDir scratch;
  scratch.Write("door32.sys",
                "0\r\n-1\r\n38400\r\nTest BBS\r\n1\r\nAnn Smith\r\nAnnS\r\n50\r\n45\r\n1\r\n3\r\n");
  PtyDoor door;
  ASSERT_TRUE(door.Start({"--data", "zvl-no-such-folder", scratch.path() + "/door32.sys"}));
  EXPECT_EQ(door.WaitExit(4), kExitBadInvocation);
  EXPECT_TRUE(log.WaitFor("]: " + std::filesystem::current_path().string() +
                          "/zvl-no-such-folder: cannot change to this directory: No such file or "
                          "directory"))
      << log.Dump();
}

}  // namespace
}  // namespace zvl
