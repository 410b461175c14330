#include "door/good_bye.h"

#include <string>

#include "core/door.h"
#include "core/drawable.h"
#include "core/screen_text.h"
#include "data/index_file.h"
#include "data/record_files.h"
#include "door/title_screens.h"

namespace zvl {
namespace {

constexpr double kWaitSeconds = 3;

void Inline(DoorKit& kit, int color, std::string text) {
  kit.textColor = color;
  kit.outText = std::move(text);
  kit.KitShowInline();
}

void CentredLine(Door& door, int color, const std::string& text) {
  door.kit.textColor = color;
  door.kit.outText = text;
  ShowCentredLine(door);
}

// Blanks that centre a line of `length` on 80 columns: round(40 - L/2) with
// an exact half rounded down, as the kit centres its own lines, so these
// lines sit with the centred ones below them; none for a line too long.
void LeadingBlanks(DoorKit& kit, size_t length) {
  const long blanks = (80 - static_cast<long>(length)) / 2;
  kit.outText = std::string(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ');
  kit.KitShowInline();
}

}  // namespace

void ShowGoodBye(Door& door) {
  DoorKit& kit = door.kit;
  kit.KitClearScreen();
  kit.KitShowLine();
  CloseDataChannel(door);
  CloseIndexChannel(door);

  // Names from the drop file, which the BBS took from its users.
  const std::string name = ", " + Drawable(kit, kit.userName);
  const std::string wish = ", have a nice day";
  const std::string better = " and a better tomorrow";
  LeadingBlanks(kit, 8 + name.size() + wish.size() + better.size());
  Inline(kit, 1, "Good-bye");
  Inline(kit, 7, name);
  Inline(kit, 7, wish);
  kit.textColor = 5;
  kit.outText = better;
  kit.KitShowLine();

  const std::string sysop =
      Drawable(kit, kit.sysopFirstName) + " " + Drawable(kit, kit.sysopLastName);
  const std::string hopes = " hopes that you have enjoyed";
  const std::string thisDoor = " this door";
  LeadingBlanks(kit, sysop.size() + hopes.size() + thisDoor.size());
  Inline(kit, 2, sysop);
  Inline(kit, 6, hopes);
  kit.textColor = 1;
  kit.outText = thisDoor;
  kit.KitShowLine();
  kit.KitShowLine();

  ShowVersionScreen(door);

  const DoorSettings& s = door.settings;
  CentredLine(door, 3, s.contactName);
  CentredLine(door, 5, s.streetAddress);
  CentredLine(door, 6, s.townLine);
  Inline(kit, 7, std::string(18, ' ') + s.voicePhone);
  Inline(kit, 7, " - ");
  kit.textColor = 2;
  kit.outText = s.dataPhone;
  kit.KitShowLine();

  WaitThreeSeconds(door);
  kit.KitReturnToBbs();
}

void WaitThreeSeconds(Door& door) {
  Clock& clock = door.kit.clock();
  // One fixed end: a remainder recomputed from the start can come out
  // smaller than the clock's resolution, and the delay would then return
  // at once for ever. Keys that arrive meanwhile stay with the kit.
  const double end = clock.Now() + kWaitSeconds;
  for (;;) {
    const double now = clock.Now();
    if (now >= end) return;
    door.kit.KitDelay(end - now);
  }
}

}  // namespace zvl
