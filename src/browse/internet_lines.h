#pragma once

#include <string_view>

#include "directory/internet.h"

namespace zvl {

struct Door;

// The address under a record screen's lines, in their style: a label
// line, then the host (the telnet host where a caller may use one), the
// telnet port and the mail links, each in its column, a value longer than
// its column cut and marked with "»". Leaves textColor at 7.
void ShowInternetLines(Door& door, const InternetAddress& address);

// The lines for record `number` of a list, whose node ID is `nodeId`,
// when the directory has an address for it; nothing otherwise.
void ShowInternetLinesOf(Door& door, long number, std::string_view nodeId);

}  // namespace zvl
