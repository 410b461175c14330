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
#include "kit/clock.h"
#include "kit/door_kit.h"
#include "kit/fd_channel.h"
#include "kit/launch.h"
#include "kit/raw_terminal.h"
#include "kit/signals.h"

namespace {

constexpr std::string_view kVersionText = "Zolvane List Door (zvldoor) 2.00\n";

int Fail(const std::string& err) {
  std::fprintf(stderr, "zvldoor: %s\n", err.c_str());
  return zvl::kExitBadInvocation;
}

int Run(const zvl::Session& session) {
  zvl::InstallDoorSignals();
  // Restored when this scope ends, however the run ended.
  zvl::RawTerminal raw(session.inFd);
  zvl::FdChannel channel(session.inFd, session.outFd, session.telnet);
  zvl::SteadyClock clock;
  zvl::DoorKit kit(channel, clock, session.caller);
  zvl::PosixFileSystem files;
  zvl::Door door(kit, files);
  return zvl::RunDoor(door);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  zvl::LaunchOptions options;
  std::string err;
  if (!zvl::ParseCommandLine(args, options, err)) return Fail(err);
  if (options.help) {
    std::fputs(zvl::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
    return 0;
  }
  // The drop file is read first, so a relative path means what it meant to
  // the BBS that wrote the command line.
  zvl::Session session;
  if (!zvl::PrepareSession(options, session, err)) return Fail(err);
  if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
    return Fail(options.dataDir + ": cannot change to this directory: " + std::strerror(errno));
  }
  const int status = Run(session);
  std::fflush(stdout);
  return status;
}
