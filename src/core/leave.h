#pragma once

namespace zvl {

struct Door;

// Ends the visit through the good-bye screen the program installed in
// door.goodByeScreen; without one, hands the caller straight back to the
// BBS. Never returns.
[[noreturn]] void LeaveThroughGoodBye(Door& door);

}  // namespace zvl
