#pragma once

#include "core/screen_id.h"
#include "directory/orders.h"
#include "directory/records.h"

namespace zvl {

struct Door;

// Where an option goes after a search that found nothing.
enum class AfterNoMatch { Prompt, SubMenu };

// One List By option: an order of the directory, and what the door does
// with it beyond what the order says.
struct ListOption {
  ListByOrder order;  // list, field, index, key case, match rule, texts
  int number;         // within its list, 1-based: its menu key's place
  int entryWidth;     // longest search text, width of the entry box: the field's width
  AfterNoMatch afterNoMatch;
  bool baudRateLines;  // the no-match message adds the baud-rate lines
};

// The option for key number `number` (1-based) of a list menu; a number
// outside the list gives its first.
const ListOption& ListOptionFor(List list, int number);

// Runs the option in door.option: sub-menu, list all, pick, pager. Returns
// the list menu of the option's list.
ScreenId RunListOption(Door& door);

}  // namespace zvl
