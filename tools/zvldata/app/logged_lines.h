#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "kit/sysop_log.h"

namespace zvldata {

// The most of one line the system log is given; the rest is cut, and
// "..." marks it. Far more than any message of zvldata's, which shows at
// most 200 bytes of a piece of outside text.
inline constexpr size_t kMaxLoggedLine = 1000;

// How serious a line of zvldata's standard error is: a warning when it says
// so ("zvldata: warning: ...", "PATH:LINE: warning: ..."), else an error.
zvl::LogLevel LevelOf(std::string_view line);

// A stream buffer for standard error that passes everything on to `to`
// as it comes and gives each whole line to `log` as well: one record a
// line, whatever pieces it was written in, escaped as the door's lines are
// (LogSafe), and at most kMaxLoggedLine bytes of it, with no more kept
// meanwhile. A last line without its end is logged when the buffer goes.
// So a run that nobody watches (cron without a mail transfer agent, a
// timer) still tells the sysop, in the system log, what it printed.
class LoggedLines final : public std::streambuf {
 public:
  LoggedLines(std::ostream& to, zvl::SysopSink& log) : to_(to), log_(log) {}
  ~LoggedLines() override;
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Take(std::string_view bytes);
  void EndLine();

  std::ostream& to_;
  zvl::SysopSink& log_;
  std::string line_;  // the line so far, at most kMaxLoggedLine bytes
  bool cut_ = false;  // more of it came than line_ holds
};

}  // namespace zvldata
