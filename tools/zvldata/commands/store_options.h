#pragma once

#include <string_view>

#include "zvldata/commands/command_line.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// --wait's value: whole seconds, 0 to 86400.
bool TakeWaitSeconds(StoreRules& store, std::string_view value);

// The options of every command that writes DIR (--wait SECONDS,
// --allow-shared-folder), for options that hold a StoreRules `store`.
template <class Options>
constexpr OptionRow<Options> kStoreOptions[] = {
    {{.name = "--wait", .valueName = "S", .takes = "a number of seconds, 0 to 86400"},
     [](Options& o, std::string_view v, std::string&) { return TakeWaitSeconds(o.store, v); }},
    {{.name = "--allow-shared-folder"},
     [](Options& o, std::string_view, std::string&) { return o.store.allowSharedFolder = true; }},
};

// --allow-shared-folder alone, for the commands that only read DIR (check,
// dump): options that hold a bool `allowSharedFolder`.
template <class Options>
constexpr OptionRow<Options> kReadSharedOptions[] = {
    {{.name = "--allow-shared-folder"},
     [](Options& o, std::string_view, std::string&) { return o.allowSharedFolder = true; }},
};

}  // namespace zvldata
