/*
 * Reads the system's wall clock as one count of nanoseconds.
 */
#include "zvldata/base/nanoseconds.h"

namespace zvldata {

long long NowNanoseconds() {
  timespec clock{};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  return Nanoseconds(clock);
}

}  // namespace zvldata
