#pragma once

#include "directory/records.h"

namespace zvl {

struct Door;

// How a pager visit ends: back to the option's sub-menu, or to the list menu.
enum class PagerResult { Exit, Menu };

// Re-opens the list's record file and shows entries 1..orderCount of its
// order one at a time: (N)ext, (P)revious, (R)estart, (E)xit, (M)enu.
PagerResult RecordPager(Door& door, List list);

// Clears the screen and shows "( Zolvane State List - By NAME )" (or the
// Hub List's) for door.optionNumber, centred, in the colour last set.
void ShowListHeader(Door& door, List list);

// A blank line, then "Working! Please Wait!" centred in colour 2, sent at
// once: the step after it may take a while.
void ShowWorkingNotice(Door& door);

}  // namespace zvl
