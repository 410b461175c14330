/*
 * Builds the table of List By options from the directory's orders and runs the chosen one as a
 * small state machine: sub-menu, then the whole index or a search, then the pager. The caller's
 * route comes from the sub-menu choice and from how the pager ends. State passes through Door:
 * optionNumber names the field in the header, orderCount tells the pager how far it may go, and
 * searchKey is what the no-match screen shows. door.option must point at an option before
 * RunListOption is called.
 */
#include "browse/list_by_options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "browse/list_option_screens.h"
#include "browse/pager.h"
#include "browse/search.h"
#include "core/choice_value.h"
#include "core/door.h"
#include "core/idle_timer.h"
#include "core/screen_text.h"
#include "core/wait_for_choice.h"
#include "data/index_file.h"

namespace zvl {
namespace {

// The option of each order, in the orders' order: the field's width, and
// where the door's options differ from one another beyond their orders.
constexpr auto kListByOptions = [] {
  std::array<ListOption, kListByOrders.size()> options{};
  for (size_t i = 0; i < kListByOrders.size(); ++i) {
    const ListByOrder& order = kListByOrders[i];
    // Numbers restart at 1 where the list changes: orders of lists State, State, Hub get 1, 2, 1.
    // This holds only while the orders of one list stand together in kListByOrders.
    const int number =
        i > 0 && options[i - 1].order.list == order.list ? options[i - 1].number + 1 : 1;
    options[i] = {order, number, WidthOf(order.field), AfterNoMatch::Prompt, false};
  }
  for (ListOption& option : options) {
    const bool state = option.order.list == List::State;
    // The State list's Hub ID goes back to its sub-menu after a search
    // that found nothing.
    if (state && option.order.field == Field::HubId) option.afterNoMatch = AfterNoMatch::SubMenu;
    // A Baud Rate search that found nothing names the rates there are.
    if (option.order.field == Field::BaudRate) option.baudRateLines = true;
  }
  return options;
}();

// The sub-menu; returns the caller's choice, 1, 2 or 3.
int SubMenu(Door& door, const ListOption& option) {
  DoorKit& kit = door.kit;
  // ShowListHeader looks the field's name up by optionNumber, so this has to come first.
  door.optionNumber = option.number;
  ShowListHeader(door, option.order.list);
  // Padded to the pick text so that, centred one by one, the lines line up.
  const std::array<std::string_view, 3> lines = {"(1)=List All files", option.order.pickText,
                                                 option.order.returnText};
  for (const std::string_view line : lines) {
    kit.outText = line;
    // The max keeps a line longer than the pick text whole, since resize alone would cut it.
    kit.outText.resize(std::max(line.size(), option.order.pickText.size()), ' ');
    ShowCentredLineGap(door);
  }
  kit.textColor = 2;
  kit.outText = "Press Choice (1 to 3)";
  ShowCentredLine(door);
  return WaitForChoice(door, [&](const std::string& key) {
    return ItemChosen(LeadingNumber(key), static_cast<int>(lines.size()));
  });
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

// The list's orders are a slice of kListByOrders, and the options run parallel to it, so the
// slice's start is also the offset here. If a list began at index 4, its number 2 would be entry 4
// + 1 = 5.
const ListOption& ListOptionFor(List list, int number) {
  const std::span<const ListByOrder> orders = OrdersOf(list);
  if (number < 1 || number > static_cast<int>(orders.size())) number = 1;
  const auto first = static_cast<size_t>(orders.data() - kListByOrders.data());
  return kListByOptions[first + static_cast<size_t>(number - 1)];
}

ScreenId RunListOption(Door& door) {
  const ListOption& option = *door.option;
  const List list = option.order.list;
  RecordOrder& order = list == List::State ? *door.stateOrder : *door.hubOrder;
  const ScreenId listMenu = list == List::State ? ScreenId::StateMenu : ScreenId::HubMenu;

  Step step = Step::SubMenu;
  for (;;) {
    switch (step) {
      case Step::SubMenu: {
        const int choice = SubMenu(door, option);
        // Any choice but 1 or 2 leaves for the list menu.
        step = choice == 1 ? Step::ListAll : choice == 2 ? Step::Pick : Step::Leave;
        break;
      }
      case Step::ListAll: {
        // The notice flushes itself to the caller, so it is seen while the index loads.
        ShowWorkingNotice(door);
        door.orderCount = LoadIndex(door, std::string(option.order.indexFile), order);
        if (door.orderCount < 1) {
          ShowNothingToList(door);
          step = Step::SubMenu;
        } else {
          // The pager's E comes back to the sub-menu; its M goes on to the list menu.
          step = RecordPager(door, list) == PagerResult::Exit ? Step::SubMenu : Step::Leave;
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
          // Staying in Pick draws the prompt again for another search text.
          step = option.afterNoMatch == AfterNoMatch::SubMenu ? Step::SubMenu : Step::Pick;
          break;
        }
        door.orderCount = found;
        step = RecordPager(door, list) == PagerResult::Exit ? Step::SubMenu : Step::Leave;
        break;
      }
      case Step::Leave:
        return listMenu;
    }
  }
}

std::optional<std::string> ReadSearchText(Door& door, const ListOption& option) {
  DoorKit& kit = door.kit;
  door.optionNumber = option.number;
  ShowListHeader(door, option.order.list);
  kit.outText = option.order.promptText;
  ShowCentredLineGap(door);
  DrawEntryBox(door, option.entryWidth);
  StartWaiting(door);
  const auto width = static_cast<size_t>(option.entryWidth);
  for (;;) {
    kit.KitGetLine();
    // Only a pass that brought a key counts as activity; the others fall through to CheckIdle,
    // which could not notice a silent caller otherwise.
    if (!kit.choiceText.empty()) NoteActivity(door);
    if (kit.choiceText == "\r") {
      if (kit.typedText.empty()) return std::nullopt;
      return kit.typedText;
    }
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

// For width 8, half is 4: 35 blanks put "(" in column 36 and the dashes in 37 to 44. The
// subtraction is unsigned, so half must not pass 39.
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
  // One blank more than above, to make up for the "(".
  kit.outText = std::string(40 - half, ' ');
  kit.KitShowInline();
}

void ShowNoMatches(Door& door, const ListOption& option) {
  DoorKit& kit = door.kit;
  kit.KitShowLine();
  kit.textColor = 1;
  // The fixed text is 25 characters, so 27 blanks centre it in 80 columns, less half the key. A
  // 10-character key gets 22 blanks and ends in column 57. A key of 56 or more would wrap the
  // unsigned subtraction.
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
