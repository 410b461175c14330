#pragma once

#include <string>
#include <vector>

#include "zvldata/steps/import_list.h"

namespace zvldata {

// The options that choose what of a list is imported (--zone Z, --net N,
// --include-down, --no-crc, --charset, --na-zone), shared by import and update. Looks at
// args[i]: returns true when it is one of them, taking its value too (i
// moves past it). On a bad value returns true with `why` set.
bool ParseListOption(const std::vector<std::string>& args, size_t& i, ListImportOptions& options,
                     std::string& why);

}  // namespace zvldata
