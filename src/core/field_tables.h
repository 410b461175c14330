#pragma once

#include <array>
#include <string_view>

namespace zvl {

// Per List By option: the field name the list header shows and the width of
// the search entry (the field's width in the record file). Row 0 is unused
// so rows match option numbers.
struct ListField {
  std::string_view name;
  int entryWidth;
};

inline constexpr std::array<ListField, 7> stateListFields = {{
    {"", 0},
    {"State", 5},
    {"City", 15},
    {"Hub ID", 8},
    {"Node ID", 8},
    {"BBS Name", 30},
    {"Phone Number", 14},
}};

inline constexpr std::array<ListField, 6> hubListFields = {{
    {"", 0},
    {"Hub ID", 8},
    {"Node ID", 8},
    {"BBS Name", 30},
    {"Phone Number", 14},
    {"Baud Rate", 10},
}};

}  // namespace zvl
