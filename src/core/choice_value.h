#pragma once

#include <optional>
#include <string>

namespace zvl {

// The two ways a numbered menu reads a key as a number.

// The value of the digit the key begins with; 0 for any other key and for
// no key. The main menu and the help menu read their keys so.
inline int DigitValue(const std::string& key) {
  if (key.empty() || key[0] < '0' || key[0] > '9') return 0;
  return key[0] - '0';
}

// The number the key's leading run of digits spells (read no further once
// past 1000); 0 when it begins with no digit. An option's sub-menu reads
// its keys so.
inline int LeadingNumber(const std::string& key) {
  int value = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 1000) break;
  }
  return value;
}

// `value` when it names one of the items 1 to `last`, otherwise nothing.
inline std::optional<int> ItemChosen(int value, int last) {
  if (value < 1 || value > last) return std::nullopt;
  return value;
}

}  // namespace zvl
