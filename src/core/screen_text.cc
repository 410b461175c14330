/*
 * Builds the door's line shapes from two kit calls, KitShow for pending text and KitShowLine for a
 * line end, and turns numbers into prompt text. The centred and gapped shapes go through ShowLine,
 * so a change there reaches them too.
 */
#include "core/screen_text.h"

#include <cstdlib>

#include "core/door.h"
#include "core/drawable.h"

namespace zvl {

void StartScreen(Door& door) {
  door.kit.KitClearScreen();
  door.kit.KitShowLine();
}

void ShowLine(Door& door) {
  door.kit.KitShow();
  door.kit.KitShowLine();
}

void ShowLineGap(Door& door) {
  ShowLine(door);
  door.kit.KitShowLine();
}

void ShowCentredLine(Door& door) {
  door.kit.centreNext = 1;
  ShowLine(door);
}

void ShowCentredLineGap(Door& door) {
  door.kit.centreNext = 1;
  ShowLineGap(door);
}

void EndLineGap(Door& door) {
  door.kit.KitShowLine();
  door.kit.KitShowLine();
}

void ShowTimeLeftPrompt(Door& door) {
  DoorKit& kit = door.kit;
  kit.outText = "(" + Drawable(kit, kit.userName) + ", you have " + MinutesText(kit.minutesLeft) +
                " minutes remaining)";
  kit.centreNext = 1;
  kit.KitShow();
}

// labs keeps to_string from adding a second minus sign: 15 gives " 15" and -3 gives "-3".
std::string NumberText(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(std::labs(value));
}

std::string MinutesText(int minutes) { return NumberText(minutes).substr(1); }

}  // namespace zvl
