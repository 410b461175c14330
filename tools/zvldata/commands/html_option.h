#pragma once

#include <string>
#include <string_view>

#include "zvldata/commands/command_line.h"

namespace zvldata {

// --html OUT, for every command that writes DIR and can refresh its web
// view after it: options that hold the folder in a string `html`.
template <class Options>
constexpr OptionRow<Options> kHtmlOutOptions[] = {
    {{.name = "--html", .valueName = "OUT", .takes = "the folder OUT"},
     [](Options& o, std::string_view v, std::string&) {
       o.html = std::string(v);
       return true;
     }},
};

}  // namespace zvldata
