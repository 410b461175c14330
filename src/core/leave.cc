#include "core/leave.h"

#include "core/door.h"

namespace zvl {

void LeaveThroughGoodBye(Door& door) {
  if (door.goodByeScreen != nullptr) door.goodByeScreen(door);
  // The good-bye hands back itself; this is only reached without one.
  door.kit.KitReturnToBbs();
}

}  // namespace zvl
