// The program: turns the command line into a kit and runs the door.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/door.h"
#include "core/file_system.h"
#include "kit/absolute_path.h"
#include "kit/caller_fds.h"
#include "kit/clock.h"
#include "kit/diagnostics_route.h"
#include "kit/door_kit.h"
#include "kit/fd_channel.h"
#include "kit/launch.h"
#include "kit/raw_terminal.h"
#include "kit/signals.h"
#include "kit/sysop_log.h"
#include "kit/version.h"

namespace {

constexpr std::string_view kVersionText = "Zolvane List Door (zvldoor) " ZVL_VERSION "\n";

int Fail(zvl::SysopLog& log, const std::string& err) {
  log.StartUp(zvl::LogLevel::Error, err);
  return zvl::kExitBadInvocation;
}

int Run(const zvl::Session& session, zvl::SystemLogSink& sink, const std::string& dataDir) {
  // Restored when this scope ends, however the run ended.
  zvl::RawTerminal raw(session.inFd);
  zvl::FdChannel channel(session.inFd, session.outFd, session.telnet, zvl::WriteStallLimit());
  zvl::SteadyClock clock;
  zvl::DoorKit kit(channel, clock, session.caller);
  kit.sysopLog().SetSink(&sink);
  zvl::PosixFileSystem files(dataDir);
  zvl::Door door(kit, files);
  return zvl::RunDoor(door);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: a BBS that ends the run while the door still connects
  // back or writes a start-up line must get "caller gone", not a door
  // killed by the signal.
  zvl::InstallDoorSignals();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Before anything is opened: a closed standard error stays unused, even
  // once another descriptor takes its number.
  const zvl::StartFacts start = zvl::StartFacts::Now(args);
  const bool usageToStderr = zvl::RouteAt(start).toStderr;
  zvl::SystemLogSink sink(usageToStderr);
  zvl::SysopLog log;
  log.SetSink(&sink);

  zvl::LaunchOptions options;
  std::string err;
  if (!zvl::ParseCommandLine(args, options, err)) {
    const int status = Fail(log, err);
    // Said where the sysop reads, as zvldata says it; the system log gets the fault alone.
    if (usageToStderr) zvl::WriteAll(STDERR_FILENO, "Try 'zvldoor --help'.\n");
    return status;
  }
  if (options.help) {
    std::fputs(zvl::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
    return 0;
  }
  sink.SetToStderr(zvl::RouteAt(start, options).toStderr);
  // The drop file is read first, so a relative path means what it meant to
  // the BBS that wrote the command line.
  zvl::Session session;
  if (!zvl::PrepareSession(options, session, err)) {
    if (zvl::HangUpRequested()) {
      log.StartUp(zvl::LogLevel::Notice, "ended by a signal before the door started, status 3");
      return zvl::kExitCallerGone;
    }
    return Fail(log, err);
  }
  sink.SetToStderr(zvl::RouteAt(start, options, session).toStderr);
  if (!options.local && !zvl::CallerCanBeThere(session, start.std, err)) return Fail(log, err);
  // The data folder by the path the sysop gave, made absolute: the door
  // opens its files there, and the log names them by it.
  const std::string dataDir = options.dataDir.empty() ? "" : zvl::AbsolutePath(options.dataDir);
  if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
    return Fail(log, dataDir + ": cannot change to this directory: " + std::strerror(errno));
  }
  sink.SetToStderr(zvl::RouteWhileRunning(start, options, session).toStderr);
  const int status = Run(session, sink, dataDir);
  std::fflush(stdout);
  return status;
}
