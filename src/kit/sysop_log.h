#pragma once

#include <string>
#include <string_view>

namespace zvl {

// How serious a sysop's line is; the system log ranks it the same way.
enum class LogLevel { Error, Warning, Notice };

// Where the sysop's lines go. Tests put in one that keeps them.
class SysopSink {
 public:
  virtual ~SysopSink() = default;
  // One whole line, without a line end, control bytes already made safe.
  virtual void Line(LogLevel level, std::string_view text) = 0;
};

// The system log (ident `ident`, "zvldoor" unless zvldata says its own,
// with the process id, facility user) and, when `toStderr`, standard error
// as "IDENT: TEXT". The door writes no file of its own: this is how a
// sysop learns why a run ended as it did.
//
// ZVL_SYSLOG_SOCKET exists for the tests only: when set, lines go as
// RFC 3164 datagrams to that unix socket instead of through syslog(3),
// which cannot be pointed anywhere but the system's own log socket.
class SystemLogSink final : public SysopSink {
 public:
  // `ident` must outlive the sink, as openlog(3) keeps it: a literal.
  explicit SystemLogSink(bool toStderr, const char* ident = "zvldoor");
  ~SystemLogSink() override;
  SystemLogSink(const SystemLogSink&) = delete;
  SystemLogSink& operator=(const SystemLogSink&) = delete;
  void Line(LogLevel level, std::string_view text) override;
  void SetToStderr(bool on) { toStderr_ = on; }

 private:
  bool toStderr_;
  const char* ident_;
  int testSocket_ = -1;
  std::string testPath_;
};

// The door's one diagnostics channel. Lines about the run as a whole (start-up
// errors) go out as given; lines about the visit end with who and where,
// "; caller NAME; drop file PATH", so a sysop can match them to the BBS's
// own log. Without a sink nothing is written.
class SysopLog {
 public:
  void SetSink(SysopSink* sink) { sink_ = sink; }
  // `dropFile` empty: the sysop's local run.
  void SetVisit(std::string_view callerName, std::string_view dropFile);
  void StartUp(LogLevel level, std::string_view text);
  void Visit(LogLevel level, std::string_view text);

 private:
  SysopSink* sink_ = nullptr;
  std::string visit_;
};

// Writes all of `bytes` to `fd` in as few writes as it takes (one, as a
// rule, so a line never interleaves with another writer's); gives up
// quietly when the descriptor takes no more.
void WriteAll(int fd, std::string_view bytes);

// `text` with every byte that is not printable ASCII (00-1F, 7F-FF) shown
// as \xNN: a name from a drop file can neither break a log line nor forge
// a second one, and a log reader gets text whatever the name's encoding.
std::string LogSafe(std::string_view text);

}  // namespace zvl
