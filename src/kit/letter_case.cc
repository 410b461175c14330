/*
 * Upper-cases a copy byte by byte, keeping its length.
 */
#include "kit/letter_case.h"

namespace zvl {

std::string UpperCaseCp437(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCp437(c);
  return upper;
}

}  // namespace zvl
