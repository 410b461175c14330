#include "zvldata/commands/store_options.h"

namespace zvldata {

bool ParseStoreOption(const std::vector<std::string>& args, size_t& i, StoreRules& rules,
                      std::string& why) {
  const std::string& a = args[i];
  if (a == "--allow-shared-folder") {
    rules.allowSharedFolder = true;
    return true;
  }
  if (a == "--wait") {
    // A day at most: a wait beyond that is a stuck run, not a busy one.
    constexpr long kMaxWait = 86400;
    const bool digits = i + 1 < args.size() && !args[i + 1].empty() && args[i + 1].size() <= 5 &&
                        args[i + 1].find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stol(args[i + 1]) > kMaxWait) {
      why = "--wait takes a number of seconds, 0 to 86400";
      return true;
    }
    rules.waitSeconds = std::stol(args[++i]);
    return true;
  }
  return false;
}

}  // namespace zvldata
