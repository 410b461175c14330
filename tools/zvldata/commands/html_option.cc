/*
 * Supplies a one-row option table whose function stores the folder name as given and refuses no
 * value.
 */
#include "zvldata/commands/html_option.h"

#include <string>

namespace zvldata {
namespace {

constexpr OptionRow kRows[] = {
    {"--html", "", "OUT", "the folder OUT",
     [](CommandLine& l, std::string_view v, std::string&) {
       l.html = std::string(v);
       return true;
     }},
};

}  // namespace

const OptionTable kHtmlOutOptions = kRows;

}  // namespace zvldata
