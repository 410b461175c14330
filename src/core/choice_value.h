#pragma once

#include <string>

namespace zvl {

// A key's value at the numbered menus: the digit it shows, 0 for any other
// key and for no key.
inline int ChoiceValue(const std::string& choice) {
  if (choice.empty() || choice[0] < '0' || choice[0] > '9') return 0;
  return choice[0] - '0';
}

}  // namespace zvl
