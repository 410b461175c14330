#pragma once

#include <string>

namespace zvl {

struct Door;

// The line shapes that every screen is made of. Each sends the pending
// outText in the current textColor.
void StartScreen(Door& door);         // clear screen, then a line end
void ShowLine(Door& door);            // text, line end
void ShowLineGap(Door& door);         // text, line end, blank line
void ShowCentredLine(Door& door);     // centred text, line end
void ShowCentredLineGap(Door& door);  // centred text, line end, blank line
void EndLineGap(Door& door);          // line end, blank line
// "(NAME, you have N minutes remaining)", centred, no line end.
void ShowTimeLeftPrompt(Door& door);

// A number as the door shows it: one blank (or a minus sign), then digits.
std::string NumberText(long value);
// minutesLeft as prompts show it: the number text without its first character.
std::string MinutesText(int minutes);

}  // namespace zvl
