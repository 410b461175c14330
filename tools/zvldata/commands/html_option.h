#pragma once

#include "zvldata/commands/command_line.h"

namespace zvldata {

// --html OUT, for every command that writes DIR and can refresh its web
// view after it; it sets CommandLine::html.
extern const OptionTable kHtmlOutOptions;

}  // namespace zvldata
