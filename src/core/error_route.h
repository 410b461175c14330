#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/file_system.h"

namespace zvl {

struct Door;

// What the active route makes of a failure. Ends of the door never return.
enum class Outcome {
  Skip,     // go on with the step after the failing one
  Retry,    // perform the failing step again
  Abandon,  // a record file's trap caught it: the open's caller goes on
};

// What a step does, for the sysop's log line: "STATE.DAT: read of record
// 12 failed (code 63, location 220)". Empty parts are left out.
struct StepWhat {
  std::string_view file;
  std::string_view operation;
  std::optional<long> entry = std::nullopt;
  // Said in place of "failed" when the step failed on what a file holds,
  // not on a system call: "CITY.SDX: entry 3 names record 0, ...".
  std::string cause = {};
};

// The one entry point for every failing step: hands code and location to
// the active route (the door-wide handler or a record file's trap).
// `sysErrno`: the errno of the system call that failed, 0 when none did.
Outcome ReportFailure(Door& door, int code, int location, const StepWhat& what = {},
                      int sysErrno = 0);

// The failure being handled as the sysop reads it (see StepWhat).
std::string FailureText(Door& door, int code, int location);
// ": run zvldata check DIR" when the failure being handled is a data
// file's, else empty: what the sysop does about it.
std::string CheckHint(Door& door);
// "zvldata check DIR" for the door's data folder, DIR quoted for a shell
// where it needs to be, so the sysop can paste it.
std::string CheckCommand(Door& door);

enum class StepResult { Done, Skipped, Abandoned };

// Runs `step` (returning 0, an error code or a FileStatus), reporting
// each failure at `location` and repeating just that step while the route
// says Retry.
template <class Step>
StepResult RunStep(Door& door, int location, const StepWhat& what, Step&& step) {
  for (;;) {
    const FileStatus status = step();
    if (status.code == 0) return StepResult::Done;
    switch (ReportFailure(door, status.code, location, what, status.sysErrno)) {
      case Outcome::Retry:
        continue;
      case Outcome::Skip:
        return StepResult::Skipped;
      case Outcome::Abandon:
        return StepResult::Abandoned;
    }
  }
}

template <class Step>
StepResult RunStep(Door& door, int location, Step&& step) {
  return RunStep(door, location, StepWhat{}, std::forward<Step>(step));
}

// The door-wide route: absorbs failures the kit announced, otherwise ends
// the door with the three-line report (status 2).
Outcome HandleRunTimeError(Door& door, int code, int location);

// Shows the pending outText as one line of the fatal report: through the
// kit while it can show text, otherwise on the local console.
void ShowErrorLine(Door& door);

// Writes one line to the local console (door.consoleLine, or else the
// sysop's log as an error).
void WriteConsoleLine(Door& door, std::string_view text);

}  // namespace zvl
