#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zvl::testing {

// Stands in for the system log: a unix datagram socket in a temporary
// folder, named in ZVL_SYSLOG_SOCKET for as long as this lives, so doors
// started meanwhile (and sinks made meanwhile) log here.
class SyslogCapture {
 public:
  SyslogCapture();
  ~SyslogCapture();
  SyslogCapture(const SyslogCapture&) = delete;
  SyslogCapture& operator=(const SyslogCapture&) = delete;

  // Waits up to `timeout` seconds for a line containing `text`; the
  // datagrams read so far are kept in `lines`.
  bool WaitFor(std::string_view text, double timeout = 3);
  // Takes whatever has arrived, waiting at most `seconds` for more.
  void Drain(double seconds = 0.05);
  // Every line, one a row, for failure messages.
  std::string Dump() const;

  std::vector<std::string> lines;  // whole datagrams: "<PRI>date zvldoor[pid]: text"

 private:
  bool ReadOne(int timeoutMs);

  TempDir dir_;
  std::string path_;
  int fd_ = -1;
  std::optional<std::string> before_;  // the setting it replaced, put back at the end
};

}  // namespace zvl::testing
