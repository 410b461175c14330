#include "core/door.h"
#include "door/screens.h"

namespace zvl {

void ToggleColor(Door& door) {
  int& colorOn = door.kit.colorOn;
  // A value the kit set to anything else is not ours to change.
  if (colorOn == 1) {
    colorOn = 0;
  } else if (colorOn == 0) {
    colorOn = 1;
  }
}

}  // namespace zvl
