/*
 * Checks what the sysop gets to read in the log. Two tests give a SysopLog a capturing sink and
 * compare whole lines, in which Visit joins its message to the caller and drop file set earlier by
 * SetVisit. The last one leaves SysopLog out and sends lines through SystemLogSink to a captured
 * system log.
 */
#include "kit/sysop_log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/captured_log.h"
#include "tests/support/syslog_capture.h"

namespace zvl {
namespace {

using testing::CapturedLog;

TEST(SysopLog, VisitLinesNameTheCallerAndTheDropFile) {
  CapturedLog sink;
  SysopLog log;
  log.Visit(LogLevel::Notice, "nobody hears this");  // no sink yet
  log.SetSink(&sink);
  log.SetVisit("ANN SMITH", "/bbs/node3/door32.sys");
  log.Visit(LogLevel::Error, "CITY.SDX: read failed (code 63, location 302)");
  // A start-up line stays as given, without caller or drop file, even though a visit is set.
  log.StartUp(LogLevel::Error, "--connect 127.0.0.1:1: cannot connect: Connection refused");
  // An empty name is written as "(no name)" and an empty path as "local run".
  log.SetVisit("", "");
  log.Visit(LogLevel::Notice, "caller gone");
  // Four calls were made, but the one before SetSink is dropped, not kept for later.
  ASSERT_EQ(sink.entries.size(), 3u);
  EXPECT_EQ(sink.entries[0].text,
            "CITY.SDX: read failed (code 63, location 302); caller ANN SMITH; drop file "
            "/bbs/node3/door32.sys");
  EXPECT_EQ(sink.entries[0].level, LogLevel::Error);
  EXPECT_EQ(sink.entries[1].text, "--connect 127.0.0.1:1: cannot connect: Connection refused");
  EXPECT_EQ(sink.entries[2].text, "caller gone; caller (no name); local run");
}

// A name from a drop file can hold anything: no byte of it may end the
// line, start another or move the sysop's cursor, and the log gets text.
TEST(SysopLog, ControlBytesNeverReachTheLog) {
  CapturedLog sink;
  SysopLog log;
  log.SetSink(&sink);
  log.SetVisit("ANN\r\nzvldoor[1]: forged\x1b[2J\x7f\xe9", "/bbs/\tnode");
  log.Visit(LogLevel::Notice, "time\nup");
  ASSERT_EQ(sink.entries.size(), 1u);
  EXPECT_EQ(sink.entries[0].text,
            "time\\x0Aup; caller ANN\\x0D\\x0Azvldoor[1]: forged\\x1B[2J\\x7F\\xE9; drop file "
            "/bbs/\\x09node");
}

TEST(SysopLog, SystemLogLinesCarryUserFacilityAndLevel) {
  testing::SyslogCapture capture;
  SystemLogSink sink(/*toStderr=*/false);
  // The number is facility times 8 plus severity: user is 1, so error (3) gives 11, warning (4)
  // gives 12 and notice (5) gives 13.
  const std::pair<LogLevel, std::string> cases[] = {
      {LogLevel::Error, "<11>"}, {LogLevel::Warning, "<12>"}, {LogLevel::Notice, "<13>"}};
  for (const auto& [level, pri] : cases) sink.Line(level, "line " + pri);
  for (const auto& [level, pri] : cases) {
    ASSERT_TRUE(capture.WaitFor("line " + pri)) << capture.Dump();
    const std::string& got = capture.lines.back();
    // Searching backwards from position 0 can match only at the start, which matters because the
    // message text repeats the same number.
    EXPECT_EQ(got.rfind(pri, 0), 0u) << got;
    EXPECT_NE(got.find(" zvldoor[" + std::to_string(getpid()) + "]: line " + pri),
              std::string::npos)
        << got;
  }
}

}  // namespace
}  // namespace zvl
