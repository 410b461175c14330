/*
 * Holds the wording that the update's steps share for refusals and file ages.
 */
#include "zvldata/steps/update/update_run.h"

#include "zvldata/base/nanoseconds.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {

std::string NothingWritten(const UpdateRun& run, const std::string& kept) {
  return "zvldata: nothing written to " + run.dir +
         (kept.empty() ? std::string() : "; " + kept + " stays for the next run") + "\n";
}

std::string AgeOf(long long modified) {
  // Division drops the fraction, so a file less than a second ahead counts as 0 seconds, not as
  // future.
  const long long seconds = (NowNanoseconds() - modified) / kSecondNanoseconds;
  constexpr long long kHour = 3600, kDay = 24 * kHour;
  if (seconds < 0) return "dated in the future";
  // Each unit runs to two of the next: 7199 seconds gives "119 minutes old", 7200 gives "2 hours
  // old".
  if (seconds < 2 * kHour) return std::to_string(seconds / 60) + " minutes old";
  if (seconds < 2 * kDay) return std::to_string(seconds / kHour) + " hours old";
  return std::to_string(seconds / kDay) + " days old";
}

int Refuse(const UpdateRun& run, const std::string& why, const std::string& kept) {
  run.err << "zvldata: " << why << "\n" << NothingWritten(run, kept);
  return kExitRefused;
}

}  // namespace zvldata
