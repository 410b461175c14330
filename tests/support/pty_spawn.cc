#include "tests/support/pty_spawn.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <mutex>

namespace zvl::testing {
namespace {

// The environment for a child: ours and `added`, made before fork, as only
// async-signal-safe calls are sound between fork and exec.
std::vector<char*> Environment(std::vector<std::string>& added) {
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (std::string& e : added) envp.push_back(e.data());
  envp.push_back(nullptr);
  return envp;
}

void Inherit(const std::vector<std::pair<int, int>>& inherit) {
  for (const auto& [fd, as] : inherit) {
    // dup2 onto itself would leave close-on-exec set.
    if (fd == as) {
      fcntl(fd, F_SETFD, 0);
    } else {
      dup2(fd, as);
    }
  }
}

}  // namespace

pid_t SpawnInPty(const std::string& program, const std::vector<std::string>& args, int& master,
                 int stderrFd, const std::vector<std::string>& env, const std::string& cwd,
                 const std::vector<std::pair<int, int>>& inherit, const termios* modes) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is made here, not in the child: between fork and exec
  // only async-signal-safe calls are sound in a threaded test.
  std::vector<std::string> added = env;
  std::vector<char*> envp = Environment(added);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  // Doors started side by side from several threads must not inherit each
  // other's master, or closing one would not hang its caller up.
  std::lock_guard<std::mutex> hold(ForkLock());
  const pid_t pid = forkpty(&master, nullptr, modes, &ws);
  if (pid < 0) return -1;
  if (pid > 0) {
    fcntl(master, F_SETFD, FD_CLOEXEC);
    return pid;
  }
  // A BBS starts the door with default signal handling.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
  Inherit(inherit);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

pid_t SpawnPlain(const std::vector<std::string>& argv, int in, int out, int err,
                 const std::vector<std::pair<int, int>>& inherit,
                 const std::vector<std::string>& env, const std::string& cwd) {
  std::vector<std::string> all = argv;
  std::vector<char*> args;
  for (std::string& a : all) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> added = env;
  std::vector<char*> envp = Environment(added);
  std::lock_guard<std::mutex> hold(ForkLock());
  const pid_t pid = fork();
  if (pid != 0) return pid;
  signal(SIGPIPE, SIG_DFL);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  Inherit(inherit);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

int WaitChildExit(pid_t pid, double timeout) {
  const double end = MonotonicNow() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (MonotonicNow() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

std::mutex& ForkLock() {
  static std::mutex forking;
  return forking;
}

double MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace zvl::testing
