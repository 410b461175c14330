// The program: turns the command line into a kit and runs the door.
#include <unistd.h>

#include <algorithm>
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
#include "kit/door_kit.h"
#include "kit/fd_channel.h"
#include "kit/launch.h"
#include "kit/raw_terminal.h"
#include "kit/signals.h"
#include "kit/sysop_log.h"

namespace {

constexpr std::string_view kVersionText = "Zolvane List Door (zvldoor) 2.00\n";

bool Given(const std::vector<std::string_view>& args, std::initializer_list<std::string_view> any) {
  return std::any_of(args.begin(), args.end(), [&](std::string_view a) {
    return std::find(any.begin(), any.end(), a) != any.end();
  });
}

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
  // Looked for before the command line is read, so that a fault in it is
  // reported the way the sysop asked.
  const bool quiet = Given(args, {"--quiet"});
  const bool sysopAtTerminal = Given(args, {"--local", "--help", "-h"});
  // Under a BBS that runs the door on a pseudo-terminal, standard error is
  // the caller's screen: start-up errors go to the system log only, unless
  // the sysop is the one at this terminal. Until the command line says
  // otherwise, the caller is on standard input and output, as by default.
  const bool toStderr = !quiet && (sysopAtTerminal ||
                                   !zvl::StderrReachesCaller(zvl::CallerFds(zvl::LaunchOptions{})));
  zvl::SystemLogSink sink(toStderr);
  zvl::SysopLog log;
  log.SetSink(&sink);

  zvl::LaunchOptions options;
  std::string err;
  if (!zvl::ParseCommandLine(args, options, err)) {
    const int status = Fail(log, err);
    // Said where the sysop reads, as zvldata says it; the system log gets the fault alone.
    if (toStderr) zvl::WriteAll(STDERR_FILENO, "Try 'zvldoor --help'.\n");
    return status;
  }
  // The caller is what the door talks over: under a BBS that gives it a
  // socket, standard output and error may both be the BBS's own log.
  if (!sysopAtTerminal) {
    sink.SetToStderr(!quiet && !zvl::StderrReachesCaller(zvl::CallerFds(options)));
  }
  if (options.help) {
    std::fputs(zvl::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
    return 0;
  }
  // A socket handed over is the caller's from the start: a fault in the drop
  // file is not written to it.
  if (zvl::StderrReachesCaller({options.socketFd})) sink.SetToStderr(false);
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
  const bool runToStderr = !quiet && !zvl::StderrReachesCaller(zvl::CallerFds(session));
  if (!options.local) {
    sink.SetToStderr(runToStderr);
    if (!zvl::CallerCanBeThere(session, err)) return Fail(log, err);
  }
  // The data folder by the path the sysop gave, made absolute: the door
  // opens its files there, and the log names them by it.
  const std::string dataDir = options.dataDir.empty() ? "" : zvl::AbsolutePath(options.dataDir);
  if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
    return Fail(log, dataDir + ": cannot change to this directory: " + std::strerror(errno));
  }
  // Once the door runs, nothing goes to a standard error that reaches the
  // caller, even on the sysop's own terminal.
  sink.SetToStderr(runToStderr);
  const int status = Run(session, sink, dataDir);
  std::fflush(stdout);
  return status;
}
