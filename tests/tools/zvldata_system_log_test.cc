// What zvldata update says on standard error also goes to the system log,
// line by line: to a test logger, and through a real socket standing in
// for the system's, from the command and from the real program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/captured_log.h"
#include "tests/support/syslog_capture.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/app/logged_lines.h"

namespace zvldata {
namespace {

using zvl::LogLevel;
using zvl::testing::CapturedLog;
using zvl::testing::SyslogCapture;

TEST(ZvldataLoggedLines, EachWholeLineIsOneRecordWhateverItsPieces) {
  CapturedLog log;
  std::ostringstream shown;
  {
    LoggedLines lines(shown, log);
    std::ostream err(&lines);
    err << "zvldata: one" << ' ' << "line" << 42 << "\n";
    err.put('t').put('w').put('o').put('\n');
    err << "PATH:7: warning: three\nzvldata: warning: four\nzvldata: five, ";
    err.write("in two\n", 7);
    err << "zvldata: \x1b[2Jbell\a\r and \xc3\xa9\n";
    err << "\n";  // an empty line is a record too: nothing is lost or joined
    err << std::string(2 * kMaxLoggedLine, 'x') << "\n";
    err << "zvldata: " << std::string(kMaxLoggedLine - 10, 'y') << "\x01\x02\n";
    err << "zvldata: no line end";
  }
  // Standard error gets every byte as it was written.
  EXPECT_EQ(shown.str().substr(0, 19), "zvldata: one line42");
  EXPECT_NE(shown.str().find("\x1b[2Jbell\a\r"), std::string::npos);
  const std::vector<std::pair<LogLevel, std::string>> expected = {
      {LogLevel::Error, "zvldata: one line42"},
      {LogLevel::Error, "two"},
      {LogLevel::Warning, "PATH:7: warning: three"},
      {LogLevel::Warning, "zvldata: warning: four"},
      {LogLevel::Error, "zvldata: five, in two"},
      {LogLevel::Error, "zvldata: \\x1B[2Jbell\\x07\\x0D and \\xC3\\xA9"},
      {LogLevel::Error, ""},
      {LogLevel::Error, std::string(kMaxLoggedLine, 'x') + "..."},
      // Cut before an escape it would halve.
      {LogLevel::Error, "zvldata: " + std::string(kMaxLoggedLine - 10, 'y') + "..."},
      {LogLevel::Error, "zvldata: no line end"},
  };
  ASSERT_EQ(log.entries.size(), expected.size()) << log.Dump();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.entries[i].level, expected[i].first) << i;
    EXPECT_EQ(log.entries[i].text, expected[i].second) << i;
  }
}

// Standard error closed or failing: every line still reaches the log.
TEST(ZvldataLoggedLines, AStandardErrorThatFailsStopsNothingReachingTheLog) {
  CapturedLog log;
  std::ostream closed(nullptr);  // every write to it fails
  {
    LoggedLines lines(closed, log);
    std::ostream err(&lines);
    err << "zvldata: first\n" << std::flush << "zvldata: warning: second\n";
    err.put('3').put('\n');
    EXPECT_TRUE(err.good());
  }
  ASSERT_EQ(log.entries.size(), 3u) << log.Dump();
  EXPECT_EQ(log.entries[1].text, "zvldata: warning: second");
  EXPECT_EQ(log.entries[2].text, "3");
}

// The record syslog(3) makes of a line: "<PRI>date zvldata[PID]: TEXT".
std::string Logged(int priority, const std::string& text, pid_t pid = ::getpid()) {
  return "<" + std::to_string(priority) + ">" + "|zvldata[" + std::to_string(pid) + "]: " + text;
}

// The capture's lines, with the date between priority and name taken out.
std::vector<std::string> Records(const SyslogCapture& capture) {
  std::vector<std::string> records;
  for (const std::string& line : capture.lines) {
    const size_t close = line.find('>'), name = line.find(" zvldata[");
    if (close == std::string::npos || name == std::string::npos) continue;
    records.push_back(line.substr(0, close + 1) + "|" + line.substr(name + 1));
  }
  return records;
}

constexpr int kUserErr = 8 + 3, kUserWarning = 8 + 4;

TEST(ZvldataSystemLog, UpdateLogsWhatItSaysOnStandardErrorAndNothingOnSuccess) {
  SyslogCapture capture;
  testing::Folders f;
  // A folder without a list: an error, and the line after it.
  testing::Outcome r = f.Update({"--quiet"});
  ASSERT_EQ(r.status, 1);
  ASSERT_TRUE(capture.WaitFor("nothing written")) << capture.Dump();
  EXPECT_EQ(Records(capture),
            (std::vector<std::string>{
                Logged(kUserErr, "zvldata: " + f.nl +
                                     " holds no nodelist (looked for NODELIST.nnn and packed "
                                     "NODELIST.Xnn, in any letter case)"),
                Logged(kUserErr, "zvldata: nothing written to " + f.dir)}));
  // The first quiet run that makes DIR: one warning, logged as one.
  capture.lines.clear();
  f.PutWeeks351And358();
  r = f.Update({"--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(capture.WaitFor("created")) << capture.Dump();
  EXPECT_EQ(Records(capture), std::vector<std::string>{Logged(
                                  kUserWarning, testing::CreatedLine(f.dir).substr(
                                                    0, testing::CreatedLine(f.dir).size() - 1))});
  // A run that needs nothing of the sysop logs nothing, with or without
  // --quiet; a command line it cannot take is logged.
  capture.lines.clear();
  EXPECT_EQ(f.Update({"--quiet"}).status, 0);
  EXPECT_EQ(f.Update().status, 0);
  EXPECT_EQ(testing::Zvldata({"update", "--max-age", "0", f.nl, f.dir}).status, 1);
  ASSERT_TRUE(capture.WaitFor("Try 'zvldata --help'.")) << capture.Dump();
  EXPECT_EQ(Records(capture),
            (std::vector<std::string>{
                Logged(kUserErr, "zvldata: --max-age takes a number of days from 1 to 3650"),
                Logged(kUserErr, "Try 'zvldata --help'.")}));
}

TEST(ZvldataSystemLog, OnlyUpdateLogs) {
  SyslogCapture capture;
  zvl::testing::TempDir scratch;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", scratch.path() + "/none", scratch.path() + "/data"},
        {"check", scratch.path() + "/none"},
        {"build", scratch.path() + "/none.csv", scratch.path() + "/data"},
        {"html", scratch.path() + "/none", scratch.path() + "/web"},
        {"frobnicate"}}) {
    EXPECT_EQ(testing::Zvldata(args).status, 1) << args[0];
  }
  capture.Drain(0.2);
  EXPECT_EQ(capture.Dump(), "");
}

// The real program as cron starts it, its output going nowhere (no mail
// transfer agent): the sysop still reads why it failed.
TEST(ZvldataSystemLog, TheRealProgramWithItsOutputDiscardedStillTells) {
  SyslogCapture capture;
  testing::Folders f;
  f.Put("NODELIST.351", "<html><body>404</body></html>\n");
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const testing::ProgramRan ran =
      testing::RunZvldataProgram({.args = {"update", "--quiet", f.nl, f.dir}, .outFd = nowhere});
  EXPECT_EQ(ran.status, 1);
  ASSERT_TRUE(capture.WaitFor("nothing written")) << capture.Dump();
  const std::vector<std::string> records = Records(capture);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().rfind("<" + std::to_string(kUserErr) + ">|zvldata[", 0), 0u)
      << records.front();
  EXPECT_NE(records.front().find("]: zvldata: " + f.nl + "/NODELIST.351 ("), std::string::npos)
      << capture.Dump();
  EXPECT_NE(records.front().find("): a web page (HTML), not a nodelist: a download that failed? "
                                 "Fetch it again, or remove it"),
            std::string::npos)
      << capture.Dump();
  // Every line on standard error was logged, and nothing else.
  std::string logged;
  for (const std::string& record : records) logged += record.substr(record.find("]: ") + 3) + "\n";
  EXPECT_EQ(logged, ran.err);
}

}  // namespace
}  // namespace zvldata
