#pragma once

#include <string>

#include "kit/cp437.h"
#include "kit/door_kit.h"

namespace zvl {

// Text from outside the door (a record's bytes, the caller's and the
// sysop's names from the drop file) as the caller may get it. Bytes 00 to
// 1F and 7F are controls on the wire, and the text is not ours: a CP437
// caller gets '?' for each; a UTF-8 caller gets the picture the kit sends,
// except for the controls the kit keeps (ESC, BEL, CR, LF, ...). So no
// such text can move the cursor, clear the screen or set the title.
inline std::string Drawable(const DoorKit& kit, std::string text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 || b == 0x7F) && (!kit.utf8() || KeptAsControl(b))) c = '?';
  }
  return text;
}

}  // namespace zvl
