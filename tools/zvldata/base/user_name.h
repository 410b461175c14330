#pragma once

#include <sys/types.h>

#include <string>

namespace zvldata {

// The name of the user `uid` for a message, or "uid N" where the system
// knows no name for it.
std::string UserName(uid_t uid);

}  // namespace zvldata
