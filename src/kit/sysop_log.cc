/*
 * Turns the door's diagnostics into lines for the sysop. SysopLog adds who and where to a visit's
 * lines, makes the text printable and hands it to its sink. SystemLogSink passes it to syslog or,
 * when the test variable is set, to a socket, and then copies it to standard error if asked. The
 * constructor chooses the route for good, and testPath_ records the choice: empty means syslog was
 * opened and has to be closed. SetVisit belongs before Visit, or those lines end without a caller.
 */
#include "kit/sysop_log.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zvl {
namespace {

constexpr const char* kTestSocketVar = "ZVL_SYSLOG_SOCKET";

int Priority(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return LOG_ERR;
    case LogLevel::Warning:
      return LOG_WARNING;
    case LogLevel::Notice:
      break;
  }
  return LOG_NOTICE;
}

}  // namespace

void WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    // A signal caught before a byte went out fails the write with EINTR; the same bytes are tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to tell
    p += n;
    left -= static_cast<size_t>(n);
  }
}

SystemLogSink::SystemLogSink(bool toStderr, const char* ident)
    : toStderr_(toStderr), ident_(ident) {
  if (const char* path = std::getenv(kTestSocketVar); path != nullptr && *path != '\0') {
    testPath_ = path;
    // Connected, as syslog(3) connects its own: a descriptor that takes
    // over a closed standard error's number carries whatever is written
    // there into the log, where a test sees it.
    testSocket_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, testPath_.c_str(), sizeof addr.sun_path - 1);
    if (testSocket_ >= 0 &&
        connect(testSocket_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      // testPath_ stays set, so Line does not fall back to the system log; its lines go to
      // standard error or nowhere.
      close(testSocket_);
      testSocket_ = -1;
    }
    return;
  }
  openlog(ident_, LOG_PID, LOG_USER);
}

SystemLogSink::~SystemLogSink() {
  if (testSocket_ >= 0) {
    close(testSocket_);
  } else if (testPath_.empty()) {
    closelog();
  }
}

void SystemLogSink::Line(LogLevel level, std::string_view text) {
  const std::string line(text);
  if (testPath_.empty()) {
    // The text is an argument, not the format, so a percent sign in a caller's name is printed as
    // it stands.
    syslog(Priority(level), "%s", line.c_str());
  } else if (testSocket_ >= 0) {
    // What syslog(3) would send: <PRI>TIMESTAMP IDENT[PID]: TEXT
    char stamp[32] = "";
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &local);
    // Facility and severity share one number: LOG_USER is 8 and LOG_NOTICE 5, so a notice starts
    // with <13>, an error with <11>.
    const std::string packet = "<" + std::to_string(LOG_USER | Priority(level)) + ">" + stamp +
                               " " + ident_ + "[" + std::to_string(getpid()) + "]: " + line;
    send(testSocket_, packet.data(), packet.size(), MSG_NOSIGNAL);
  }
  if (toStderr_) WriteAll(STDERR_FILENO, std::string(ident_) + ": " + line + "\n");
}

void SysopLog::SetVisit(std::string_view callerName, std::string_view dropFile) {
  visit_ = "; caller " + std::string(callerName.empty() ? "(no name)" : callerName);
  visit_ += dropFile.empty() ? std::string("; local run") : "; drop file " + std::string(dropFile);
}

void SysopLog::StartUp(LogLevel level, std::string_view text) {
  if (sink_ != nullptr) sink_->Line(level, LogSafe(text));
}

void SysopLog::Visit(LogLevel level, std::string_view text) {
  // The suffix is joined on before LogSafe, so the caller's name and the drop file's path are
  // escaped too.
  if (sink_ != nullptr) sink_->Line(level, LogSafe(std::string(text) + visit_));
}

std::string LogSafe(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f) {
      safe += c;
    } else {
      // Byte 0x1B, for example, becomes the four characters \x1B.
      safe += "\\x";
      safe += kHex[b >> 4];
      safe += kHex[b & 0xf];
    }
  }
  return safe;
}

}  // namespace zvl
