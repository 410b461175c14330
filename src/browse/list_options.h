#pragma once

#include <string_view>

#include "core/screen_id.h"
#include "data/records.h"

namespace zvl {

struct Door;

enum class ListKind { State, Hub };

// How a search prepares its key and the fields it tests.
enum class KeyCase {
  UpperKey,         // key and fields upper-cased; the key is shown upper-cased
  UpperForCompare,  // key and fields upper-cased; the key is shown as typed
  AsTyped,          // key and fields as they stand
};

enum class MatchRule {
  Prefix,       // the field begins with the key
  PhonePrefix,  // as Prefix, ignoring an opening parenthesis only one side has
};

// Where an option goes after a search that found nothing.
enum class AfterNoMatch { Prompt, SubMenu };

// One List By option: everything in which the eleven options differ.
struct ListOption {
  ListKind list;
  int number;      // option number within its list, 1-based
  int entryWidth;  // longest search text, width of the entry box and the field
  std::string_view pickText;
  std::string_view returnText;
  std::string_view promptText;
  RecordField field;
  KeyCase keyCase;
  MatchRule matchRule;
  std::string_view indexFile;
  AfterNoMatch afterNoMatch;
  bool baudRateLines;  // the no-match message adds the baud-rate lines
};

// The option row for key number `number` (1-based) of a list menu; a number
// outside the list gives its first row.
const ListOption& ListOptionFor(ListKind list, int number);

// Runs the option in door.option: sub-menu, list all, pick, pager. Returns
// the list menu of the option's list.
ScreenId RunListOption(Door& door);

}  // namespace zvl
