#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvldata {

// Whether `lines` are a nodediff: after the first line, a list has a
// comment or an entry, a diff its first command.
bool IsNodediff(const std::vector<std::string_view>& lines);

// Whether `lines` are a nodelist rather than a nodediff: a first comment
// line, then a comment or an entry (a line with commas).
bool IsNodelist(const std::vector<std::string_view>& lines);

// Applies a nodediff (its lines) to the lines of the list it was made
// against. Its first line must be the list's first line; then Dn skips, Cn
// copies the next n lines of the list, and An adds the n diff lines that
// follow it. The commands must use up the whole list. Returns false with
// `error` (naming the diff's line) when the diff does not fit the list, and
// as soon as the new list's file would pass kMaxListBytes.
bool ApplyNodediff(const std::vector<std::string_view>& list,
                   const std::vector<std::string_view>& diff, std::vector<std::string_view>& result,
                   std::string& error);

// The week's new list, made and checked as apply-diff and update take it.
struct NewList {
  std::vector<std::string_view> lines;
  uint16_t crc = 0;     // the new list's CRC
  bool stated = false;  // its first line gives a CRC (and so it was checked)
};
// ApplyNodediff, then refuses an empty list and one whose first line gives
// another CRC than the list's. `error` does not name the diff.
bool MakeNewList(const std::vector<std::string_view>& list,
                 const std::vector<std::string_view>& diff, NewList& made, std::string& error);

// A list's lines as its file holds them: CR LF after each, then a 1A byte.
std::string ListFileBytes(const std::vector<std::string_view>& lines);

}  // namespace zvldata
