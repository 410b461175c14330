#include "zvldata/commands/store_options.h"

#include <string>

namespace zvldata {
namespace {

constexpr OptionRow kRows[] = {
    {"--wait", "", "S", "a number of seconds, 0 to 86400",
     [](CommandLine& l, std::string_view v, std::string&) {
       // A day at most: a wait beyond that is a stuck run, not a busy one.
       constexpr long kMaxWait = 86400;
       if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != v.npos) return false;
       const long seconds = std::stol(std::string(v));
       if (seconds > kMaxWait) return false;
       l.store.waitSeconds = seconds;
       return true;
     }},
    {"--allow-shared-folder", "", "", "",
     [](CommandLine& l, std::string_view, std::string&) {
       return l.store.allowSharedFolder = true;
     }},
};

}  // namespace

const OptionTable kStoreOptions = kRows;

}  // namespace zvldata
