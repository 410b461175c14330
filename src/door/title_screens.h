#pragma once

namespace zvl {

struct Door;

// The maker's banner between two hearts: one line and a blank line.
void ShowTitleBanner(Door& door);
// Title, version and maker line: three lines and a blank line.
void ShowVersionScreen(Door& door);

// The maker line's four pieces (colours 1, 7, 6, 3): 10, 5, 3 and 17
// characters, 35 in all, centred by 22 blanks.
inline constexpr const char* kMakerPieces[4] = {"Copyright ", "1994 ", "by ", "Marlowen Software"};

}  // namespace zvl
