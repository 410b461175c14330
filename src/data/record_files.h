#pragma once

#include "core/screen_id.h"

namespace zvl {

struct Door;

// Opens STATE.DAT / HUB.DAT on the data channel, counts its records and
// sets its flag; arms the file's trap as the active error route.
void OpenStateFile(Door& door);
void OpenHubFile(Door& door);
// Closes the data channel; nothing happens when it is closed.
void CloseDataChannel(Door& door);

// "There is currently no data in this option": a pause, then the main menu.
ScreenId ShowNoDataNotice(Door& door);

}  // namespace zvl
