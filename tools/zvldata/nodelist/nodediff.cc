/*
 * Tells nodediffs from full lists by their first two lines, applies a diff to a list, and lays out
 * the result as a file. MakeNewList runs ApplyNodediff first and then checks the CRC over the
 * lines it made. Those lines are views into the text behind `list` and `diff`, so that text must
 * outlive the result; ListFileBytes is where it is copied.
 */
#include "zvldata/nodelist/nodediff.h"

#include <optional>

#include "zvldata/base/text.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

std::string Shown(std::string_view text, size_t width = 40) { return ShownInMessage(text, width); }

}  // namespace

bool IsNodediff(const std::vector<std::string_view>& lines) {
  if (lines.size() < 2 || lines[0].empty() || lines[0][0] != ';') return false;
  std::string_view second = lines[1];
  while (!second.empty() && second.back() == ' ') second.remove_suffix(1);
  // An entry such as "Down,5,..." also starts with D, but what follows the letter is no number, so
  // it is not taken for a command.
  return !second.empty() && (second[0] == 'A' || second[0] == 'C' || second[0] == 'D') &&
         DecimalNumber(second.substr(1)).has_value();
}

bool IsNodelist(const std::vector<std::string_view>& lines) {
  if (lines.size() < 2 || lines[0].empty() || lines[0][0] != ';') return false;
  return !lines[1].empty() && (lines[1][0] == ';' || lines[1].find(',') != std::string_view::npos);
}

bool ApplyNodediff(const std::vector<std::string_view>& list,
                   const std::vector<std::string_view>& diff, std::vector<std::string_view>& result,
                   std::string& error) {
  result.clear();
  if (diff.empty()) {
    error = "the nodediff is empty";
    return false;
  }
  if (list.empty() || diff[0] != list[0]) {
    // Whole first lines: what tells two weeks apart is the day number and
    // CRC at the end.
    constexpr size_t kFirstLine = 120;
    error = "line 1: the nodediff is for the list \"" + Shown(diff[0], kFirstLine) +
            "\", not for \"" + (list.empty() ? std::string() : Shown(list[0], kFirstLine)) + "\"";
    return false;
  }
  // Never passes list.size(), so the subtractions below cannot wrap. It starts at the old first
  // line, which is not skipped by itself: for a list of 3 lines, D1, A1 with its new first line,
  // then C2 takes `at` to 1 and then 3, and makes 3 lines.
  size_t at = 0;    // the next line of the list
  // Must count as ListFileBytes does, or the limit would not be that of the file written.
  size_t made = 1;  // the new list's file: each line with CR LF, then 1A
  // Stops as soon as the new list would pass the limit, so no chain of
  // diffs can make more than that, nor take memory beyond it.
  const auto grows = [&](auto from, auto to) {
    for (auto line = from; line != to; ++line) made += line->size() + 2;
    return made <= kMaxListBytes;
  };
  const std::string tooLarge = "the list it makes would pass " +
                               std::to_string(kMaxListBytes >> 20) +
                               " MB, more than any nodelist: refused";
  for (size_t i = 1; i < diff.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    std::string_view command = diff[i];
    while (!command.empty() && command.back() == ' ') command.remove_suffix(1);
    // Blank lines are passed over only between commands; among the lines of an An they are text
    // and are kept.
    if (command.empty()) continue;
    const std::optional<size_t> count = DecimalNumber(command.substr(1));
    const char letter = command[0];
    if ((letter != 'A' && letter != 'C' && letter != 'D') || !count) {
      error = where + "\"" + Shown(command) + "\" is not a command (An, Cn or Dn)";
      return false;
    }
    if (letter == 'A') {
      // Compared with what is left rather than by adding to `i`, so a huge count cannot overflow.
      // With 5 diff lines and a command at i = 2, 2 lines follow, and A3 is refused.
      if (*count > diff.size() - 1 - i) {
        error = where + "A" + std::to_string(*count) + " adds more lines than the nodediff has (" +
                std::to_string(diff.size() - 1 - i) + " follow)";
        return false;
      }
      const auto from = diff.begin() + static_cast<std::ptrdiff_t>(i + 1);
      const auto to = from + static_cast<std::ptrdiff_t>(*count);
      if (!grows(from, to)) {
        error = where + tooLarge;
        return false;
      }
      result.insert(result.end(), from, to);
      // Leaves `i` on the last added line and the loop steps past it, so added text that looks
      // like "D3" is not run as a command.
      i += *count;
      continue;
    }
    if (*count > list.size() - at) {
      error = where + std::string(1, letter) + std::to_string(*count) +
              " runs past the end of the list (" + std::to_string(list.size() - at) +
              " lines are left)";
      return false;
    }
    if (letter == 'C') {
      const auto from = list.begin() + static_cast<std::ptrdiff_t>(at);
      const auto to = from + static_cast<std::ptrdiff_t>(*count);
      if (!grows(from, to)) {
        error = where + tooLarge;
        return false;
      }
      result.insert(result.end(), from, to);
    }
    at += *count;
  }
  // Lines left over mean a diff cut short or made for another list; without this the list's tail
  // would be lost silently. As with the other failures after the first line matched, `result` may
  // hold a partial list.
  if (at != list.size()) {
    error = "the nodediff ends at line " + std::to_string(at) + " of the list's " +
            std::to_string(list.size()) + " lines";
    return false;
  }
  return true;
}

bool MakeNewList(const std::vector<std::string_view>& list,
                 const std::vector<std::string_view>& diff, NewList& made, std::string& error) {
  made = NewList{};
  if (!ApplyNodediff(list, diff, made.lines, error)) return false;
  // Must come before the first line is read below.
  if (made.lines.empty()) {
    error = "the nodediff leaves an empty list";
    return false;
  }
  const std::optional<uint16_t> stated = StatedCrc(made.lines[0]);
  made.crc = ListCrc(made.lines);
  made.stated = stated.has_value();
  // A first line without a readable CRC is accepted, with `stated` left false. On a mismatch
  // `made` stays filled, so callers must go by the return value.
  if (stated && *stated != made.crc) {
    error = "the new list's first line gives CRC " + std::to_string(*stated) +
            " but the new list's CRC is " + std::to_string(made.crc);
    return false;
  }
  return true;
}

std::string ListFileBytes(const std::vector<std::string_view>& lines) {
  size_t size = 1;
  for (std::string_view line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  bytes += '\x1A';
  return bytes;
}

}  // namespace zvldata
