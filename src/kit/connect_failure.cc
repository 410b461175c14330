/*
 * Words a failed connection, telling a timeout from other errors.
 */
#include "kit/connect_failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zvl {

std::string ConnectFailure(const std::string& where, double timeout, int error) {
  if (error == ETIMEDOUT || error == EAGAIN) {
    char seconds[32];
    // %g drops trailing zeros: 10.0 reads "10", 2.5 stays "2.5".
    std::snprintf(seconds, sizeof seconds, "%g", timeout);
    return where + ": no answer within " + seconds + " seconds";
  }
  return where + ": cannot connect: " + std::strerror(error);
}

}  // namespace zvl
