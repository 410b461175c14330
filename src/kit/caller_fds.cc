/*
 * Works out which descriptors lead to the caller, from one snapshot of descriptors 0 to 2 plus
 * either the options or the finished session. Both CallerFds overloads build a list from that
 * snapshot, and StderrIsOneOf compares its entries with standard error by device and inode. The
 * test that leaves a session's own pair out of the list is the one that makes CallerCanBeThere
 * refuse the session.
 */
#include "kit/caller_fds.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zvl {
namespace {

void AddTerminals(const StdFds& stdFds, std::vector<int>& fds) {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (stdFds[fd].terminal) fds.push_back(fd);
  }
}

// Nobody is behind a standard input on /dev/null (CallerCanBeThere says
// so), whatever standard output is.
bool NobodyOn(const Session& session, const StdFds& stdFds) {
  return session.inFd == STDIN_FILENO && stdFds[STDIN_FILENO].null;
}

}  // namespace

StdFds StdFds::Now() {
  StdFds now;
  for (int fd = 0; fd < 3; ++fd) {
    Fd& f = now.fds[static_cast<size_t>(fd)];
    struct stat st {};
    f.open = fstat(fd, &st) == 0;
    // A closed descriptor keeps the default zero device and inode, so those mean nothing unless
    // `open` is true.
    if (!f.open) continue;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    if (fd == STDERR_FILENO) continue;
    f.terminal = isatty(fd) != 0;
    if (fd == STDIN_FILENO && S_ISCHR(st.st_mode)) {
      struct stat null {};
      // Compares st_rdev, the device a node stands for, so a second node for the null device under
      // another path matches too.
      f.null = stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && st.st_rdev == null.st_rdev;
    }
  }
  return now;
}

bool StdFds::StderrIsOneOf(const std::vector<int>& callerFds) const {
  const Fd& err = fds[STDERR_FILENO];
  if (!err.open) return true;
  for (const int fd : callerFds) {
    if (fd < 0) continue;
    if (fd < 3) {
      const Fd& f = fds[static_cast<size_t>(fd)];
      if (f.open && f.device == err.device && f.inode == err.inode) return true;
      // 0 to 2 are judged by the snapshot alone; higher numbers get a fresh fstat below.
      continue;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_dev == err.device && st.st_ino == err.inode) return true;
  }
  return false;
}

std::vector<int> CallerFds(const LaunchOptions& options, const StdFds& stdFds) {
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
      if (!stdFds[STDIN_FILENO].null) fds = {STDIN_FILENO, STDOUT_FILENO};
      break;
  }
  // This can list 0 or 1 twice, which is harmless to StderrIsOneOf: it stops at the first match.
  // With a null standard input and a terminal on standard output, the list is just {1}.
  AddTerminals(stdFds, fds);
  return fds;
}

std::vector<int> CallerFds(const Session& session, const StdFds& stdFds) {
  std::vector<int> fds;
  if (!NobodyOn(session, stdFds)) fds = {session.inFd, session.outFd};
  // Kept even when the session's pair was left out: a caller may still be on this socket.
  if (session.spareSocket >= 0) fds.push_back(session.spareSocket);
  AddTerminals(stdFds, fds);
  return fds;
}

bool CallerCanBeThere(const Session& session, const StdFds& stdFds, std::string& err) {
  if (!NobodyOn(session, stdFds)) return true;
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
