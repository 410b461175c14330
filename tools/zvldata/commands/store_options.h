#pragma once

#include <string>
#include <vector>

#include "zvldata/store/generation.h"

namespace zvldata {

// The options of every command that writes DIR (--wait SECONDS,
// --allow-shared-folder). Looks at args[i]: returns true when it is one of
// them, taking its value too (i moves past it). On a bad value returns
// true with `why` set.
bool ParseStoreOption(const std::vector<std::string>& args, size_t& i, StoreRules& rules,
                      std::string& why);

}  // namespace zvldata
