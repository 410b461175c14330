#pragma once

#include <ctime>

namespace zvldata {

// Times as zvldata compares and keeps them: nanoseconds since 1970 in one
// integer, so a file's times, the stamp's and the clock's compare exactly.
inline constexpr long long kSecondNanoseconds = 1000000000LL;
inline constexpr long long kDayNanoseconds = 24LL * 60 * 60 * kSecondNanoseconds;

// A time of a file's status (st_mtim, st_ctim) or of the clock.
constexpr long long Nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * kSecondNanoseconds + t.tv_nsec;
}

// The clock now.
long long NowNanoseconds();

}  // namespace zvldata
