#pragma once

// The real zvldata program, run as a shell or cron would run it.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/door_harness.h"
#include "tests/support/run_delay.h"
#include "tests/support/temp_dir.h"

namespace zvldata::testing {

struct ProgramRun {
  std::vector<std::string> args;
  // Added to the environment; each replaces the inherited setting of its
  // name (the first of two is the one getenv finds).
  std::vector<std::string> env = {};
  std::string in = "/dev/null";  // standard input
  int outFd = -1;                // standard output, closed here; -1: kept in `out`
  mode_t umask = 022;
  rlim_t memory = 0;  // bytes of address space when not 0
  // Killed (SIGKILL) when still running after this many seconds: a run
  // that would hang for ever fails its test instead. Generous: a deadline,
  // not a measure.
  int timeoutSeconds = 120;
  uid_t user = 0;  // not 0: root's test runs it as this user (and group)
};

struct ProgramRan {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string out, err;
  long peakKb = 0;      // the most memory it held at once (getrusage's ru_maxrss)
  double runDelay = 0;  // seconds it waited for a CPU (zvl::testing::RunDelay)
};

// Runs ZVL_BINARY_DIR/zvldata with SIGPIPE at its default, as a shell
// leaves it, and waits for it.
inline ProgramRan RunZvldataProgram(const ProgramRun& run) {
  zvl::testing::TempDir capture;
  const std::string outPath = capture.path() + "/out", errPath = capture.path() + "/err";
  std::vector<std::string> environment = run.env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view inherited = *e;
    const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : run.env) replaced = replaced || given.rfind(name, 0) == 0;
    if (!replaced) environment.emplace_back(inherited);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    ::umask(run.umask);
    if (run.memory != 0) {
      const rlimit limit = {run.memory, run.memory};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    const int in = ::open(run.in.c_str(), O_RDONLY);
    const int out =
        run.outFd >= 0 ? run.outFd : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (run.user != 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(run.user) != 0 || ::setuid(run.user) != 0)) {
      ::_exit(126);
    }
    std::string program = ZVL_BINARY_DIR "/zvldata";
    std::vector<std::string> copies = run.args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (run.outFd >= 0) ::close(run.outFd);
  // Readable once the run ends; a kernel without pidfds just waits.
  const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    pollfd wait = {pidFd, POLLIN, 0};
    if (::poll(&wait, 1, run.timeoutSeconds * 1000) == 0) ::kill(pid, SIGKILL);
    ::close(pidFd);
  }
  // Ended but not yet reaped: its run delay can still be read.
  siginfo_t ended{};
  ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
  ProgramRan ran;
  ran.runDelay = zvl::testing::RunDelay(pid);
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  ran.peakKb = usage.ru_maxrss;
  ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (run.outFd < 0) ran.out = zvl::testing::ReadFileBytes(outPath);
  ran.err = zvl::testing::ReadFileBytes(errPath);
  return ran;
}

}  // namespace zvldata::testing
