#include "kit/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace zvl {
namespace {

volatile sig_atomic_t hangUp = 0;
// The pipe the handler writes a byte into; both ends non-blocking.
int wakeRead = -1;
int wakeWrite = -1;

void OnEndSignal(int) {
  hangUp = 1;
  if (wakeWrite >= 0) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe is readable already.
    [[maybe_unused]] const ssize_t put = write(wakeWrite, &byte, 1);
    errno = saved;
  }
}

}  // namespace

void InstallDoorSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  if (wakeRead < 0) {
    int p[2];
    if (pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = p[0];
      wakeWrite = p[1];
    }
  }

  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  sigemptyset(&end.sa_mask);
  end.sa_flags = 0;  // no SA_RESTART: poll and write return with EINTR
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(sig, &end, nullptr);
}

bool HangUpRequested() { return hangUp != 0; }

int HangUpFd() { return wakeRead; }

void ClearHangUp() {
  hangUp = 0;
  if (wakeRead >= 0) {
    char buf[64];
    while (read(wakeRead, buf, sizeof buf) > 0) {
    }
  }
}

}  // namespace zvl
