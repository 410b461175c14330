#pragma once

#include "zvldata/commands/command_line.h"

namespace zvldata {

// The options of every command that writes DIR (--wait SECONDS,
// --allow-shared-folder); they set CommandLine::store.
extern const OptionTable kStoreOptions;

}  // namespace zvldata
