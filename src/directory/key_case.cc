/*
 * Upper-cases CP437 text byte by byte through one table, and readies a search's typed key
 * separately for showing and for comparing.
 */
#include "directory/key_case.h"

namespace zvl {

std::string UpperCaseCp437(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCp437(c);
  return upper;
}

std::string ShownKey(KeyCase keyCase, std::string_view typed) {
  return keyCase == KeyCase::UpperKey ? UpperCaseCp437(typed) : std::string(typed);
}

std::string CompareKey(KeyCase keyCase, std::string_view typed) {
  return keyCase == KeyCase::AsTyped ? std::string(typed) : UpperCaseCp437(typed);
}

}  // namespace zvl
