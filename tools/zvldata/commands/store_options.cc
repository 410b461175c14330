#include "zvldata/commands/store_options.h"

#include <string>

namespace zvldata {

bool TakeWaitSeconds(StoreRules& store, std::string_view value) {
  // A day at most: a wait beyond that is a stuck run, not a busy one.
  constexpr long kMaxWait = 86400;
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != value.npos) {
    return false;
  }
  const long seconds = std::stol(std::string(value));
  if (seconds > kMaxWait) return false;
  store.waitSeconds = seconds;
  return true;
}

}  // namespace zvldata
