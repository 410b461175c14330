#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "directory/count_word.h"
#include "directory/orders.h"

namespace zvl {

// What each list's help screen says of its orders: how many there are and
// their names, in menu order. Wrapped by hand to the screen; the check below
// holds the words to the orders, so a changed order cannot leave them behind.
inline constexpr auto kStateOrdersHelp = std::to_array<std::string_view>({
    "     There are six display routines for this option. They are as follows:",
    "  (1) State, (2) City, (3) Hub ID, (4) Node ID, (5) BBS Name, and (6) Phone",
    "  Number. Just press your choice from the menu.",
});

inline constexpr auto kHubOrdersHelp = std::to_array<std::string_view>({
    "     There are five display routines for this option. They are as follows:",
    "  (1) Hub, (2) Node ID, (3) BBS Name, (4) Phone Number, and (5) Baud Rate.",
    "  Just press your choice from the menu.",
});

constexpr std::span<const std::string_view> OrdersHelpOf(List list) {
  return list == List::State ? std::span<const std::string_view>(kStateOrdersHelp)
                             : std::span<const std::string_view>(kHubOrdersHelp);
}

// The words of some lines one after another, as if the lines were one text.
class HelpWords {
 public:
  constexpr explicit HelpWords(std::span<const std::string_view> lines) : lines_(lines) {}

  // The next word; empty after the last.
  constexpr std::string_view Next() {
    for (; line_ < lines_.size(); ++line_, at_ = 0) {
      const std::string_view text = lines_[line_];
      while (at_ < text.size() && text[at_] == ' ') ++at_;
      if (at_ == text.size()) continue;
      const size_t start = at_;
      while (at_ < text.size() && text[at_] != ' ') ++at_;
      return text.substr(start, at_ - start);
    }
    return {};
  }

 private:
  std::span<const std::string_view> lines_;
  size_t line_ = 0;
  size_t at_ = 0;
};

// Whether `word` is "(n)".
constexpr bool IsNumbered(std::string_view word, size_t n) {
  if (word.size() < 3 || word.front() != '(' || word.back() != ')') return false;
  size_t value = 0;
  for (const char c : word.substr(1, word.size() - 2)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value == n;
}

// Whether `lines` say how many orders `list` has ("There are six display
// routines") and then name each, numbered in menu order: "(1) State, (2)
// City, ..., and (6) Phone Number."
constexpr bool DescribesOrders(std::span<const std::string_view> lines, List list) {
  const std::span<const ListByOrder> orders = OrdersOf(list);
  HelpWords words(lines);
  std::string_view word = words.Next();
  while (!word.empty() && word != "are") word = words.Next();
  if (word.empty() || words.Next() != CountWord(orders.size())) return false;
  while (!word.empty() && !IsNumbered(word, 1)) word = words.Next();
  for (size_t i = 0; i < orders.size(); ++i) {
    const bool last = i + 1 == orders.size();
    if (i > 0) word = words.Next();
    if (last && i > 0) {
      if (word != "and") return false;
      word = words.Next();
    }
    if (!IsNumbered(word, i + 1)) return false;
    // The name's words; its last ends in "," or, for the last order, ".".
    const std::string_view name = orders[i].helpName;
    HelpWords nameWords(std::span<const std::string_view>(&name, 1));
    std::string_view want = nameWords.Next();
    for (std::string_view next = nameWords.Next(); !next.empty(); next = nameWords.Next()) {
      if (words.Next() != want) return false;
      want = next;
    }
    word = words.Next();
    if (word.size() != want.size() + 1 || !word.starts_with(want) ||
        word.back() != (last ? '.' : ',')) {
      return false;
    }
  }
  return true;
}
static_assert(DescribesOrders(kStateOrdersHelp, List::State));
static_assert(DescribesOrders(kHubOrdersHelp, List::Hub));

}  // namespace zvl
