#pragma once

#include "zvldata/commands/command_line.h"

namespace zvldata {

// The options that choose what of a list is imported (--zone Z, --net N,
// --include-down, --no-crc, --charset, --na-zone), shared by import and
// update; they set CommandLine::list.
extern const OptionTable kListOptions;

}  // namespace zvldata
