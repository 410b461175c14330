#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "zvldata/app/command_table.h"

namespace zvldata {

// The longest usage line: with --help's "Usage: " before it, 78 columns.
inline constexpr size_t kUsageWidth = 71;

// A command's usage lines, made from its rows: "zvldata NAME", each
// option in brackets ("[--wait S]", "[--quiet|-q]", "[--zone Z]..."), then
// the operands, filled to kUsageWidth with continuation lines under the
// first's arguments; an option with operands of its own gets a line of its
// own after ("zvldata import --csv [options] NODELIST").
std::string UsageLines(const Command& command);

// zvldata's own usage line: its options as alternatives,
// "zvldata --help | -h | --version".
std::string ProgramUsageLine(std::span<const OptionName> options);

}  // namespace zvldata
