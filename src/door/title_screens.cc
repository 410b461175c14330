/*
 * Draws the maker's banner and the version block from coloured pieces. Colour and text are set on
 * the kit before each show call; Inline serves pieces that leave the line open, and the last piece
 * goes through a call that ends it.
 */
#include "door/title_screens.h"

#include <string>

#include "core/door.h"
#include "core/screen_text.h"

namespace zvl {
namespace {

constexpr char kHeart = '\x03';  // a heart in the PC character set

void Inline(DoorKit& kit, int color, std::string text) {
  kit.textColor = color;
  kit.outText = std::move(text);
  kit.KitShowInline();
}

}  // namespace

void ShowTitleBanner(Door& door) {
  DoorKit& kit = door.kit;
  // With both hearts the banner is 1 + 37 + 1 = 39 characters, so 20 blanks centre it on 80
  // columns.
  Inline(kit, 1, std::string(20, ' ') + kHeart);
  Inline(kit, 2, "  M A R L O W E N   S O F T W A R E  ");
  kit.textColor = 1;
  kit.outText = std::string(1, kHeart);
  ShowLineGap(door);
}

void ShowVersionScreen(Door& door) {
  DoorKit& kit = door.kit;
  kit.textColor = 7;
  kit.outText = "Zolvane List Door";
  ShowCentredLine(door);
  // Fixed blanks: they centre "Version  2.00", whatever the version's length.
  Inline(kit, 6, std::string(34, ' ') + "Version  ");
  kit.textColor = 5;
  kit.outText = kit.doorVersion;
  kit.KitShowLine();
  Inline(kit, 1, std::string(22, ' ') + kMakerPieces[0]);
  Inline(kit, 7, kMakerPieces[1]);
  Inline(kit, 6, kMakerPieces[2]);
  kit.textColor = 3;
  kit.outText = kMakerPieces[3];
  EndLineGap(door);
}

}  // namespace zvl
