/*
 * Looks up a user id, copying the name because getpwuid reuses its storage.
 */
#include "zvldata/base/user_name.h"

#include <pwd.h>

namespace zvldata {

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? std::string(user->pw_name) : "uid " + std::to_string(uid);
}

}  // namespace zvldata
