#include "kit/clock.h"

#include <time.h>

#include <cerrno>

namespace zvl {

double SteadyClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SteadyClock::Sleep(double seconds) {
  if (seconds <= 0) return;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  // A signal cuts the sleep short; the caller's loop looks at the clock again.
  nanosleep(&ts, nullptr);
}

}  // namespace zvl
