#pragma once

#include <array>
#include <string_view>

namespace zvl {

struct Door;

// The thirteen files of a directory: the two record files, then the
// State list's six indexes and the Hub list's five.
inline constexpr std::array<std::string_view, 13> kDataFileNames = {
    "STATE.DAT", "HUB.DAT", "STATE.SDX",  "CITY.SDX",    "HUB.SDX",   "NODEID.SDX", "BBSNAME.SDX",
    "PHONE.SDX", "HUB.HDX", "NODEID.HDX", "BBSNAME.HDX", "PHONE.HDX", "BAUD.HDX"};

// One warning line in the sysop's log for each data file whose size is
// wrong: a record file that is empty or not a whole number of records, an
// index that is not a whole number of entries or has fewer entries than
// its record file has records. Files that cannot be had are left to the
// door's own opens; the caller sees nothing of this.
void WarnOfWrongSizes(Door& door);

}  // namespace zvl
