#pragma once

#include <string>
#include <string_view>

#include "zvldata/commands/command_line.h"

namespace zvldata {

// --html OUT and --title TEXT, for every command that writes DIR and can
// refresh its web view after it: options that hold the folder in a string
// `html` and the title in an optional string `htmlTitle`.
template <class Options>
constexpr OptionRow<Options> kHtmlOutOptions[] = {
    {{.name = "--html", .valueName = "OUT", .takes = "the folder OUT"},
     [](Options& o, std::string_view v, std::string&) {
       o.html = std::string(v);
       return true;
     }},
    {{.name = "--title", .valueName = "TEXT", .takes = "a text"},
     [](Options& o, std::string_view v, std::string&) {
       o.htmlTitle = std::string(v);
       return true;
     }},
};

}  // namespace zvldata
