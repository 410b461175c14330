#pragma once

#include <string>

#include "core/drawable.h"
#include "kit/door_kit.h"

namespace zvl {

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
