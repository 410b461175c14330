/*
 * Drives one List By option from its sub-menu to the listing and back. The constant table supplies
 * each option's texts, entry width, index file and what follows a failed search, so one loop in
 * RunListOption serves both record lists. "List All" takes its order from an index file, while
 * "Pick" reads a search text and runs a search; both put the count in door.orderCount before the
 * pager starts. The input loops poll the kit and check the idle timer on each pass that brings no
 * answer.
 */
#include "browse/list_options.h"

#include <array>
#include <string>

#include "browse/list_option_screens.h"
#include "browse/pager.h"
#include "browse/search.h"
#include "core/door.h"
#include "core/field_tables.h"
#include "core/idle_timer.h"
#include "core/screen_text.h"
#include "data/index_file.h"

namespace zvl {
namespace {

using F = RecordField;
using K = KeyCase;
using M = MatchRule;
using A = AfterNoMatch;
// Ten of the eleven rows share this text; the State list's BBS Name row spells its own with a
// small "to".
constexpr std::string_view kReturn = "(3)=Return To Menu";

// The eleven List By options, in list-menu order: six State, five Hub.
constexpr std::array<ListOption, 11> kListOptions = {{
    {ListKind::State, 1, 5, "(2)=Pick A Specific State", kReturn,
     "Type in desired State, leave blank to exit, and Press (ENTER)", F::State, K::UpperKey,
     M::Prefix, "STATE.SDX", A::Prompt, false},
    {ListKind::State, 2, 15, "(2)=Pick A Specific City", kReturn,
     "Type in desired City, leave blank to exit, and Press (ENTER)", F::City, K::UpperForCompare,
     M::Prefix, "CITY.SDX", A::Prompt, false},
    {ListKind::State, 3, 8, "(2)=Pick A Specific Hub ID", kReturn,
     "Type in desired Hub ID, leave blank to exit, and Press (ENTER) ", F::HubId, K::UpperKey,
     M::Prefix, "HUB.SDX", A::SubMenu, false},
    {ListKind::State, 4, 8, "(2)=Pick A Specific Node ID", kReturn,
     "Type in desired Node ID, leave blank to exit, and Press (ENTER) ", F::NodeId, K::UpperKey,
     M::Prefix, "NODEID.SDX", A::Prompt, false},
    {ListKind::State, 5, 30, "(2)=Pick A Specific BBS Name", "(3)=Return to Menu",
     "Type in desired BBS Name, leave blank to exit, and Press (ENTER)", F::BbsName,
     K::UpperForCompare, M::Prefix, "BBSNAME.SDX", A::Prompt, false},
    {ListKind::State, 6, 14, "(2)=Pick A Specific Area Code", kReturn,
     "Type in desired Phone Number, leave blank to exit, and Press (ENTER)", F::PhoneNumber,
     K::AsTyped, M::PhonePrefix, "PHONE.SDX", A::Prompt, false},
    {ListKind::Hub, 1, 8, "(2)=Pick A Specific Hub ID", kReturn,
     "Type in desired Hub ID, leave blank to exit, and Press (ENTER)", F::HubId, K::UpperKey,
     M::Prefix, "HUB.HDX", A::Prompt, false},
    {ListKind::Hub, 2, 8, "(2)=Pick A Specific Node ID", kReturn,
     "Type in desired Node ID, leave blank to exit, and Press (ENTER)", F::NodeId, K::UpperKey,
     M::Prefix, "NODEID.HDX", A::Prompt, false},
    {ListKind::Hub, 3, 30, "(2)=Pick A Specific BBS Name", kReturn,
     "Type in desired BBS Name, leave blank to exit, and Press (ENTER)", F::BbsName,
     K::UpperForCompare, M::Prefix, "BBSNAME.HDX", A::Prompt, false},
    {ListKind::Hub, 4, 14, "(2)=Pick A Specific Phone Number", kReturn,
     "Type in desired Phone Number, leave blank to exit, and Press (ENTER)", F::PhoneNumber,
     K::AsTyped, M::PhonePrefix, "PHONE.HDX", A::Prompt, false},
    {ListKind::Hub, 5, 10, "(2)=Pick A Specific Baud Rate", kReturn,
     "Type in desired Baud Rate, leave blank to exit, and Press (ENTER)", F::BaudRate, K::AsTyped,
     M::Prefix, "BAUD.HDX", A::Prompt, true},
}};
// Also the offset of the first Hub row in kListOptions, so the State rows must stay together at
// the front.
constexpr int kStateOptions = 6;
constexpr int kHubOptions = 5;

// Each entry width is the field's width in the field tables.
constexpr bool WidthsMatchFieldTables() {
  // The field tables are indexed by option number, which starts at 1, so their entry 0 is not
  // looked at here.
  for (const ListOption& o : kListOptions) {
    const int width = o.list == ListKind::State
                          ? stateListFields[static_cast<size_t>(o.number)].entryWidth
                          : hubListFields[static_cast<size_t>(o.number)].entryWidth;
    if (width != o.entryWidth) return false;
  }
  return true;
}
// Changing a width in only one of the two places stops the build.
static_assert(WidthsMatchFieldTables());

// The value of the key's leading decimal digits; 0 when there are none.
int ChoiceValue(const std::string& choice) {
  int value = 0;
  for (const char c : choice) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stops a long run of digits before it can overflow: the value is at most 1000 when another
    // digit is added, so it never passes 10009.
    if (value > 1000) break;
  }
  return value;
}

// The sub-menu; returns the caller's choice, 1, 2 or 3.
int SubMenu(Door& door, const ListOption& option) {
  DoorKit& kit = door.kit;
  door.optionNumber = option.number;
  ShowListHeader(door, option.list);
  // Padded to the pick text so that, centred one by one, the lines line up.
  const size_t width = option.pickText.size();
  // For the State option the pick text has 25 characters and this one 18, so seven blanks are
  // added. The resize would cut a label longer than the pick text, so the pick text has to stay
  // the longest of the three.
  kit.outText = "(1)=List All files";
  kit.outText.resize(width, ' ');
  ShowCentredLineGap(door);
  kit.outText = option.pickText;
  ShowCentredLineGap(door);
  kit.outText = option.returnText;
  kit.outText.resize(width, ' ');
  ShowCentredLineGap(door);
  kit.textColor = 2;
  kit.outText = "Press Choice (1 to 3)";
  ShowCentredLine(door);
  StartWaiting(door);
  for (;;) {
    kit.KitGetChoice();
    // Any key counts as activity, even one that is not a valid choice. An empty choice gives the
    // value 0 and falls through to the idle check.
    if (!kit.choiceText.empty()) NoteActivity(door);
    const int value = ChoiceValue(kit.choiceText);
    if (value >= 1 && value <= 3) return value;
    CheckIdle(door);
  }
}

// An empty index: nothing to page, so the caller is told and goes back.
void ShowNothingToList(Door& door) {
  DoorKit& kit = door.kit;
  kit.KitShowLine();
  kit.textColor = 4;
  kit.outText = "There is nothing to list in this option";
  ShowCentredLineGap(door);
  kit.textColor = 7;
  kit.KitPause();
}

enum class Step { SubMenu, ListAll, Pick, Leave };

}  // namespace

// A number outside the list's range falls back to its first option. Hub option 2 gives index 6 + 2
// - 1 = 7, the NODEID.HDX row. The reference points into the constant table, so it stays valid for
// the whole run.
const ListOption& ListOptionFor(ListKind list, int number) {
  const int count = list == ListKind::State ? kStateOptions : kHubOptions;
  const int first = list == ListKind::State ? 0 : kStateOptions;
  if (number < 1 || number > count) number = 1;
  return kListOptions[static_cast<size_t>(first + number - 1)];
}

// door.option, and the order pointer of the option's list, must be set before this is called, as
// they are dereferenced unchecked. Each step chooses the next one, and the loop returns only
// through Leave.
ScreenId RunListOption(Door& door) {
  const ListOption& option = *door.option;
  RecordOrder& order = option.list == ListKind::State ? *door.stateOrder : *door.hubOrder;
  const ScreenId listMenu =
      option.list == ListKind::State ? ScreenId::StateMenu : ScreenId::HubMenu;

  Step step = Step::SubMenu;
  for (;;) {
    switch (step) {
      case Step::SubMenu: {
        const int choice = SubMenu(door, option);
        step = choice == 1 ? Step::ListAll : choice == 2 ? Step::Pick : Step::Leave;
        break;
      }
      case Step::ListAll: {
        ShowWorkingNotice(door);
        door.orderCount = LoadIndex(door, std::string(option.indexFile), order);
        if (door.orderCount < 1) {
          ShowNothingToList(door);
          step = Step::SubMenu;
        } else {
          // Exit in the pager goes back to this option's sub-menu; any other result goes on to the
          // list menu.
          step = RecordPager(door, option.list) == PagerResult::Exit ? Step::SubMenu : Step::Leave;
        }
        break;
      }
      case Step::Pick: {
        const std::optional<std::string> text = ReadSearchText(door, option);
        if (!text) {
          step = Step::SubMenu;
          break;
        }
        ShowWorkingNotice(door);
        const int16_t found = SearchRecords(door, option, *text);
        if (found == 0) {
          ShowNoMatches(door, option);
          // Only the State list's Hub ID option goes back to the sub-menu here; the others ask for
          // another text at once.
          step = option.afterNoMatch == AfterNoMatch::SubMenu ? Step::SubMenu : Step::Pick;
          break;
        }
        door.orderCount = found;
        step = RecordPager(door, option.list) == PagerResult::Exit ? Step::SubMenu : Step::Leave;
        break;
      }
      case Step::Leave:
        return listMenu;
    }
  }
}

// Polls the kit's line input until Enter, with typedText holding the line so far between polls.
// The text is returned as typed, with no case change here.
std::optional<std::string> ReadSearchText(Door& door, const ListOption& option) {
  DoorKit& kit = door.kit;
  door.optionNumber = option.number;
  ShowListHeader(door, option.list);
  kit.outText = option.promptText;
  ShowCentredLineGap(door);
  DrawEntryBox(door, option.entryWidth);
  StartWaiting(door);
  const auto width = static_cast<size_t>(option.entryWidth);
  for (;;) {
    kit.KitGetLine();
    if (!kit.choiceText.empty()) NoteActivity(door);
    if (kit.choiceText == "\r") {
      if (kit.typedText.empty()) return std::nullopt;
      return kit.typedText;
    }
    // With a width of 5, a sixth character is cut from typedText, and backspace, blank, backspace
    // wipes it from the screen, so the two stay in step.
    if (kit.typedText.size() > width) {
      // The kit echoed the surplus character: take it off again.
      kit.typedText.resize(width);
      kit.outText = "\b \b";
      kit.alertNext = 1;
      kit.KitShowInline();
    }
    CheckIdle(door);
  }
}

// For a width of 5, half is 2: 37 blanks put "(" at column 38 and the dashes at 39 to 43. The
// width must stay below 80, because 39 - half is unsigned and would wrap.
void DrawEntryBox(Door& door, int width) {
  DoorKit& kit = door.kit;
  const auto half = static_cast<size_t>(width / 2);
  kit.textColor = 7;
  kit.outText = std::string(39 - half, ' ') + "(";
  kit.KitShowInline();
  kit.textColor = 5;
  kit.outText = std::string(static_cast<size_t>(width), '-');
  kit.KitShowInline();
  kit.textColor = 7;
  kit.outText = ")";
  kit.KitShowLine();
  kit.textColor = 7;
  // One blank more than the line above began with, to step past the parenthesis.
  kit.outText = std::string(40 - half, ' ');
  kit.KitShowInline();
}

// Shows door.searchKey rather than the text the caller typed, so it belongs after the search, as
// in RunListOption.
void ShowNoMatches(Door& door, const ListOption& option) {
  DoorKit& kit = door.kit;
  kit.KitShowLine();
  kit.textColor = 1;
  // Centres text and key together on 80 columns: the text has 25 characters, so a key of 5 gets 27
  // - 2 = 25 blanks and leaves 25 on the right. The subtraction is unsigned, so the key must stay
  // under 56 characters.
  kit.outText = std::string(27 - door.searchKey.size() / 2, ' ') + "There are no matches for ";
  kit.KitShowInline();
  kit.textColor = 7;
  kit.outText = door.searchKey;
  kit.alertNext = 1;
  EndLineGap(door);
  if (option.baudRateLines) {
    kit.textColor = 5;
    kit.outText = "Possible baud rates are 300, 1200, 2400, 9600, 19200, 38400, etc.";
    ShowCentredLineGap(door);
    kit.textColor = 1;
    kit.outText = "As of this version, 10-17-90, there is 34400 in the HUB.LST";
    ShowCentredLineGap(door);
  }
  kit.KitPause();
}

}  // namespace zvl
