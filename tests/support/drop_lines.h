#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zvl::testing {

// A drop file's bytes: every line followed by `eol` ("\n" or "\r\n").
inline std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
  std::string s;
  for (const std::string& line : lines) s += line + std::string(eol);
  return s;
}

// A 52-line DOOR.SYS as a BBS writes it: "0" on every line but those in
// `lines` (numbered from 1).
inline std::string DoorSys52(const std::map<int, std::string>& lines, std::string_view eol) {
  std::vector<std::string> all(52, "0");
  for (const auto& [number, text] : lines) all[static_cast<size_t>(number - 1)] = text;
  return JoinLines(all, eol);
}

}  // namespace zvl::testing
