#pragma once

#include <sys/types.h>

#include <vector>

namespace zvl::testing {

// Seconds a task spent ready to run but waiting for a CPU: the kernel's
// run delay, from /proc/PID/schedstat. `pid` 0 is the calling thread. 0
// where the kernel keeps no such figure, or the task is gone (reaped).
double RunDelay(pid_t pid = 0);

// A stopwatch for an upper bound on a time: the seconds since it was made,
// less what the machine's load held back the calling thread and `others`
// (processes the time waits on; each read while still there). A door that
// takes too long on an idle machine takes too long on this one too, and a
// loaded machine alone never makes it look slow. Lower bounds take the
// plain time: load only adds to it.
class LoadFreeTimer {
 public:
  explicit LoadFreeTimer(std::vector<pid_t> others = {});
  double Seconds() const;

 private:
  double start_;
  double delayed_;
  std::vector<pid_t> others_;
  double Delays() const;
};

}  // namespace zvl::testing
