#include "kit/signals.h"

#include <signal.h>

#include <initializer_list>

namespace zvl {
namespace {

volatile sig_atomic_t hangUp = 0;

void OnEndSignal(int) { hangUp = 1; }

}  // namespace

void InstallDoorSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  sigemptyset(&end.sa_mask);
  end.sa_flags = 0;  // no SA_RESTART: poll and write return with EINTR
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(sig, &end, nullptr);
}

bool HangUpRequested() { return hangUp != 0; }

void ClearHangUp() { hangUp = 0; }

}  // namespace zvl
