#pragma once

#include <sys/types.h>

#include <functional>

namespace zvl::testing {

// Seconds a task spent ready to run but waiting for a CPU: the kernel's
// run delay, from /proc/PID/schedstat. `pid` 0 is the calling thread. 0
// where the kernel keeps no such figure, or the task is gone (reaped).
double RunDelay(pid_t pid = 0);

// A stopwatch for an upper bound on a time: the seconds since it was made,
// less the run delay of the calling thread and of what `others` reads (the
// door the time waits on, say) over that time. A door that takes too long
// on an idle machine takes too long on a loaded one, and load alone never
// makes it look slow. Lower bounds take the plain time: load only adds.
class LoadFreeTimer {
 public:
  explicit LoadFreeTimer(std::function<double()> others = {});
  double Seconds() const;

 private:
  double Delays() const;

  std::function<double()> others_;
  double start_;
  double delayed_;
};

}  // namespace zvl::testing
