#pragma once

#include "core/screen_id.h"

namespace zvl {

struct Door;

// Start-up: identity, error route, kit, caller name, tables, title, probes.
void StartUp(Door& door);

// One function per screen; each returns the screen to show next.
ScreenId MainMenu(Door& door);
ScreenId StateListMenu(Door& door);
ScreenId HubListMenu(Door& door);
ScreenId ConfirmExit(Door& door);

// Flips colorOn between 1 and 0; any other value is left alone.
void ToggleColor(Door& door);

// Runs screens from `first` until the door ends (the end unwinds past it).
[[noreturn]] void RunScreens(Door& door, ScreenId first);

}  // namespace zvl
