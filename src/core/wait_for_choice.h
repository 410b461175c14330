#pragma once

#include <string>
#include <utility>

#include "core/door.h"
#include "core/idle_timer.h"

namespace zvl {

// The input loop of every menu, run once the menu is shown: starts a new
// idle period, then polls the kit, counts any key as activity, and returns
// the choice `choose` makes of the key (a std::optional, empty for no key
// or a key that chooses nothing). A key that chooses nothing is ignored
// without a word; between polls the idle check, which may end the door.
template <typename Choose>
auto WaitForChoice(Door& door, Choose&& choose) {
  DoorKit& kit = door.kit;
  StartWaiting(door);
  for (;;) {
    kit.KitGetChoice();
    if (!kit.choiceText.empty()) NoteActivity(door);
    if (auto choice = choose(std::as_const(kit.choiceText))) return *choice;
    CheckIdle(door);
  }
}

}  // namespace zvl
