#pragma once

#include "core/screen_id.h"

namespace zvl {

struct Door;

// The help menu and its two help screens; choice 3 returns door.helpReturn.
ScreenId ShowHelpMenu(Door& door);

}  // namespace zvl
