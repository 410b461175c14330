#pragma once

namespace zvl {

struct Door;

// Closes the data files, says good-bye, shows the version and contact
// lines, waits three seconds and hands the caller back. Never returns.
[[noreturn]] void ShowGoodBye(Door& door);

// Returns when three seconds have passed on the kit's clock.
void WaitThreeSeconds(Door& door);

}  // namespace zvl
