/*
 * Shows the help menu and the help screen of either list. A list's help prints the directory's
 * text for that list, then two pages common to both lists, with a pause after each. Text passes
 * through the kit's outText and textColor, so the order of the steps decides which colour a line
 * gets.
 */
#include "help/help_menu.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/choice_value.h"
#include "core/door.h"
#include "core/screen_text.h"
#include "core/wait_for_choice.h"
#include "directory/order_help.h"
#include "directory/records.h"

namespace zvl {
namespace {

// One plain line of help text, optionally followed by an empty line.
struct HelpLine {
  // Carries its own indent, since ShowLines prints it uncentred: two blanks on a running line,
  // four or five where a paragraph opens.
  std::string_view text;
  bool gapAfter = false;
};

// Padded to 24 characters each, so the centred items line up. The size is also the highest number
// accepted; a new item needs its own case in ShowHelpMenu and a change to the "(1 to 3)" prompt.
constexpr std::array<std::string_view, 3> kItems = {
    "(1) Help on (State List)",
    "(2) Help on (Hub List)  ",
    "(3) Return to Main Menu ",
};

// Shares the screen with the list's own help above it: 13 lines and two gaps, so 15 rows more.
constexpr HelpLine kFirstPage[] = {
    {"     On all choices you have the option of selecting all records (1) or"},
    {"  or selected records (2). Inputs must be of a valid value. The amount of"},
    {"  search data must be matched exactly. To find 'Turkey' all you need only to"},
    {"  type in 'Tur'. The program matches all records for the chosen option that"},
    {"  start with 'Tur'. This also would locate 'Turn Key', etc. This way you do"},
    {"  not need to know all of anything you are searching for, but you must know"},
    {"  the starting characters. The less you enter, the less the program has to"},
    {"  match and the greatest spread in what it comes up with.", true},
    {"     All inputs are not case sensitive. The program converts the inputs for"},
    {"  State, Node ID, and Hub, to uppercase. The other name inputs are also"},
    {"  converted to upper case for compare purposes only. So regardless of how"},
    {"  you type the data in, the program should locate the desired record, if"},
    {"  the record exists in the current database.", true},
};

// Breaks off in mid-sentence; the first marker line in ShowCommonPages completes it.
constexpr HelpLine kSecondPageTop[] = {
    {"     All displays are the same, only the sequences are different. Fields in"},
    {"  the database that were blank are now filled with a string of 'z's the same"},
    {"  length as the original field.", true},
    {"    The display prompt options are as follows: (N)ext, this displays the next"},
    {"  record; (P)revious, this displays the previous record, and if you are at"},
    {"  the first record it brings up the last record; (R)estart, this option"},
    {"  restarts the display sequence with record number one; (E)xit, returns you"},
    {"  to the menu option used, (M)enu, this returns you to the previous menu.", true},
    {"    When you reach the last record, using (N)ext, the screen displays"},
};

// "These messages" are the two marker lines, so this text must come after both.
constexpr HelpLine kSecondPageEnd[] = {
    {"  If you get these messages on each side of a single entry, then there is"},
    {"  only one match for your search criteria.", true},
};

// In the colour already in force.
void ShowLines(Door& door, std::span<const HelpLine> lines) {
  for (const HelpLine& line : lines) {
    door.kit.outText = line.text;
    door.kit.KitShowLine();
    if (line.gapAfter) door.kit.KitShowLine();
  }
}

// A marker in colour 4, the rest of its line in colour 3.
void ShowMarkerLine(Door& door, std::string_view marker, std::string_view rest) {
  DoorKit& kit = door.kit;
  kit.textColor = 4;
  kit.outText = marker;
  kit.KitShowInline();
  kit.textColor = 3;
  kit.outText = rest;
  // Colour 3 is left in force, and the plain lines that follow a marker line are shown in it.
  kit.KitShowLine();
}

// The two pages both help screens lead into, in the colour they left.
void ShowCommonPages(Door& door) {
  DoorKit& kit = door.kit;
  ShowLines(door, kFirstPage);
  // Holds the first page until the caller has read it, before StartScreen begins the next.
  kit.KitPause();

  StartScreen(door);
  ShowLines(door, kSecondPageTop);
  ShowMarkerLine(door, "  >>> end of search data <<<",
                 " and starts over again with the first record.");
  kit.outText = "  When you reach the first record, using (P)revious, the screen displays";
  kit.KitShowLine();
  ShowMarkerLine(door, "  >>> start of search data <<<",
                 " and starts over again with the last record.");
  ShowLines(door, kSecondPageEnd);
  kit.KitPause();
}

// A list's help screen: what the directory says of the list's orders, then
// the common pages.
void ShowListHelp(Door& door, List list) {
  DoorKit& kit = door.kit;
  kit.KitClearScreen();
  kit.outText = "( Help Screen For " + std::string(LayoutOf(list).name) + " List )";
  ShowCentredLineGap(door);
  // Must hold at least one line: on an empty span size() - 1 would wrap round and back() would
  // have nothing to return.
  const std::span<const std::string_view> lines = OrdersHelpOf(list);
  for (const std::string_view line : lines.first(lines.size() - 1)) {
    kit.outText = line;
    kit.KitShowLine();
  }
  // The last line is held back in outText, so the State text can be joined to it; EndLineGap then
  // ends it for either list.
  kit.outText = lines.back();
  if (list == List::State) {
    // The State list's goes on to say how other countries are filed.
    kit.outText += " Other countries have a ";
    // Shown inline so that "ZZ" follows on the same row in its own colour.
    kit.KitShowInline();
    kit.textColor = 1;
    kit.outText = "ZZ";
    kit.KitShowLine();
    // Only stored here; the EndLineGap below puts it on the screen.
    kit.outText = "  in place of the state name.";
  }
  EndLineGap(door);
  ShowCommonPages(door);
}

void DrawHelpMenu(Door& door) {
  DoorKit& kit = door.kit;
  StartScreen(door);
  kit.KitShowLine();
  kit.textColor = 7;
  kit.outText = "The Zolvane List Help Menu";
  ShowCentredLineGap(door);
  for (std::string_view item : kItems) {
    kit.outText = item;
    ShowCentredLineGap(door);
  }
  kit.textColor = 7;
  kit.outText = "Press Choice (1 to 3)";
  ShowCentredLine(door);
  EndLineGap(door);
  ShowTimeLeftPrompt(door);
}

}  // namespace

ScreenId ShowHelpMenu(Door& door) {
  DrawHelpMenu(door);
  const int item = WaitForChoice(door, [](const std::string& key) {
    return ItemChosen(DigitValue(key), static_cast<int>(kItems.size()));
  });
  switch (item) {
    case 1:
      ShowListHelp(door, List::State);
      // Brings the help menu up again after the pages. helpReturn is untouched, so item 3 still
      // leads back to the menu that opened help, however many help screens were read.
      return ScreenId::HelpMenu;
    case 2:
      ShowListHelp(door, List::Hub);
      return ScreenId::HelpMenu;
    default:
      // "Return to Main Menu" goes back to whichever menu opened help.
      return door.helpReturn;
  }
}

}  // namespace zvl
