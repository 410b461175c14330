#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "directory/count_word.h"
#include "directory/orders.h"
#include "directory/records.h"

namespace zvldata {

// Text made at compile time, so that a --help paragraph can name what the
// directory's format names and still be a constant of the command table.
class HelpText {
 public:
  constexpr void Add(std::string_view text) {
    for (const char c : text) bytes_[size_++] = c;  // past the room: not a constant
  }
  constexpr std::string_view View() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, 2048> bytes_{};
  size_t size_ = 0;
};

// `words` in lines of at most `width` characters, each broken at a blank and
// ended with a line end.
constexpr void AddWrapped(HelpText& to, std::string_view words, size_t width) {
  while (!words.empty()) {
    size_t end = words.size();
    if (end > width) {
      end = words.rfind(' ', width);
      if (end == std::string_view::npos) end = words.find(' ');
      if (end == std::string_view::npos) end = words.size();
    }
    to.Add(words.substr(0, end));
    to.Add("\n");
    words.remove_prefix(end < words.size() ? end + 1 : end);
  }
}

// The directory's files as a sentence names them: "STATE.DAT, HUB.DAT and
// the eleven index files (STATE.SDX, ..., BAUD.HDX)".
constexpr void AddFileNames(HelpText& to) {
  for (size_t i = 0; i < zvl::kLayouts.size(); ++i) {
    to.Add(i == 0 ? "" : ", ");
    to.Add(zvl::kLayouts[i]->file);
  }
  to.Add(" and the ");
  to.Add(zvl::CountWord(zvl::kListByOrders.size()));
  to.Add(" index files (");
  for (size_t i = 0; i < zvl::kListByOrders.size(); ++i) {
    to.Add(i == 0 ? "" : ", ");
    to.Add(zvl::kListByOrders[i].indexFile);
  }
  to.Add(")");
}

}  // namespace zvldata
