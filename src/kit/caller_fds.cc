#include "kit/caller_fds.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zvl {
namespace {

void AddTerminals(std::vector<int>& fds) {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (isatty(fd) != 0) fds.push_back(fd);
  }
}

// The null device, however it was reached.
bool IsNullDevice(int fd) {
  struct stat st {};
  struct stat null {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && st.st_rdev == null.st_rdev;
}

}  // namespace

std::vector<int> CallerFds(const LaunchOptions& options) {
  std::vector<int> fds;
  IoFacts facts;
  facts.option = IoOptionOf(options);
  facts.drop = options.local ? IoDrop::Local : IoDrop::NotRead;
  switch (ChooseIo(facts).way) {
    case IoWay::OptionSocket:
      fds.push_back(options.socketFd);
      break;
    case IoWay::Connect:     // not made yet
    case IoWay::DropSocket:  // the drop file is not read yet
      break;
    case IoWay::Stdio:
      // As for a session: nobody is behind a standard input on /dev/null, so
      // a standard output beside it is the BBS's, not the caller's.
      if (!IsNullDevice(STDIN_FILENO)) fds = {STDIN_FILENO, STDOUT_FILENO};
      break;
  }
  AddTerminals(fds);
  return fds;
}

std::vector<int> CallerFds(const Session& session) {
  std::vector<int> fds;
  // Nobody is behind a standard input on /dev/null (CallerCanBeThere says
  // so), whatever standard output is.
  if (session.inFd != STDIN_FILENO || !IsNullDevice(STDIN_FILENO)) {
    fds = {session.inFd, session.outFd};
  }
  if (session.spareSocket >= 0) fds.push_back(session.spareSocket);
  AddTerminals(fds);
  return fds;
}

bool CallerCanBeThere(const Session& session, std::string& err) {
  if (session.inFd != STDIN_FILENO || !IsNullDevice(STDIN_FILENO)) return true;
  err = "standard input is /dev/null: no caller there";
  if (session.spareSocket >= 0) {
    const std::string fd = std::to_string(session.spareSocket);
    err += "; " + session.caller.dropFile + " line 2 names socket " + fd + ", so pass --socket " +
           fd + " (on WWIV: --socket %H)";
  } else {
    err += "; pass the caller's socket with --socket FD, or --connect";
  }
  return false;
}

}  // namespace zvl
