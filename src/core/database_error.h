#pragma once

namespace zvl {

struct Door;

// The database error screen: error line with the attention signal, a pause,
// then the good-bye. Never returns.
[[noreturn]] void ShowDatabaseError(Door& door, int code, int location);

}  // namespace zvl
