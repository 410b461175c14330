/*
 * Reads how long a task waited for a CPU and uses it for a stopwatch that leaves such waiting out.
 */
#include "tests/support/run_delay.h"

#include <fstream>
#include <string>
#include <utility>

#include "tests/support/pty_spawn.h"

namespace zvl::testing {

double RunDelay(pid_t pid) {
  // "TIME-ON-CPU RUN-DELAY TIMESLICES", both times in nanoseconds.
  std::ifstream in(pid == 0 ? std::string("/proc/thread-self/schedstat")
                            : "/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long onCpu = 0, waited = 0;
  if (!(in >> onCpu >> waited)) return 0;
  return static_cast<double>(waited) * 1e-9;
}

LoadFreeTimer::LoadFreeTimer(std::function<double()> others)
    : others_(std::move(others)), start_(MonotonicNow()), delayed_(Delays()) {}

double LoadFreeTimer::Delays() const { return RunDelay() + (others_ ? others_() : 0); }

// With 3 s gone and delays up from 0.5 to 1.2, this gives 2.3. Call it on the thread that made the
// timer, since Delays reads the calling thread.
double LoadFreeTimer::Seconds() const { return MonotonicNow() - start_ - (Delays() - delayed_); }

}  // namespace zvl::testing
