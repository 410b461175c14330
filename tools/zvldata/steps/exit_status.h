#pragma once

#include <ostream>

namespace zvldata {

// Exit statuses of zvldata.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // bad input, an unsound directory, a failed read or write
// A command line we do not understand: 1, as zvldoor gives for its own bad
// command line, so both programs mean the same by it.
constexpr int kExitUsage = 1;
// Another zvldata held DIR's lock for all of --wait: nothing failed, try
// again later (EX_TEMPFAIL, as mail and cron tools mean it).
constexpr int kExitBusy = 75;

// Flushes `out` and reports a failed write (a full disk, a closed pipe) on
// `err`: `status` when all went out, kExitRefused when not.
int CheckedOutput(int status, std::ostream& out, std::ostream& err);

}  // namespace zvldata
