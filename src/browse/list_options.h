#pragma once

#include "door/screen_id.h"

namespace zvl {

struct Door;
struct ListOption;

enum class ListKind { State, Hub };

// The option row for key number `number` (1-based) of a list menu.
const ListOption& ListOptionFor(ListKind list, int number);

// Runs the option in door.option: sub-menu, list all, pick, pager. Returns
// the list menu of the option's list.
ScreenId RunListOption(Door& door);

}  // namespace zvl
