#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zvl {

// How the texts say a count of orders or files: "six", "eleven". Empty past
// the words there are.
constexpr std::string_view CountWord(size_t n) {
  constexpr std::array<std::string_view, 21> kWords = {
      "no",       "one",     "two",     "three",     "four",     "five",     "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
  return n < kWords.size() ? kWords[n] : std::string_view();
}

}  // namespace zvl
