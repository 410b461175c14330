#pragma once

#include <string>

#include "kit/cp437.h"
#include "kit/door_kit.h"

namespace zvl {

// A record's bytes as the caller may get them. Bytes 00 to 1F and 7F are
// controls on the wire, and the data files are the sysop's, not ours: a
// CP437 caller gets '?' for each; a UTF-8 caller gets the picture the kit
// sends, except for the controls the kit keeps.
inline std::string Drawable(const DoorKit& kit, std::string text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 || b == 0x7F) && (!kit.utf8() || KeptAsControl(b))) c = '?';
  }
  return text;
}

// One coloured piece of a record line, no line end.
inline void ShowPiece(DoorKit& kit, int color, std::string text) {
  kit.textColor = color;
  kit.outText = Drawable(kit, std::move(text));
  kit.KitShowInline();
}

// The last piece of a record line, with the line end.
inline void ShowLastPiece(DoorKit& kit, int color, std::string text) {
  kit.textColor = color;
  kit.outText = Drawable(kit, std::move(text));
  kit.KitShowLine();
}

}  // namespace zvl
