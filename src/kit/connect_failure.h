#pragma once

#include <string>

namespace zvl {

// What a failed connect-back says, for TCP and Unix sockets alike: `where`
// then the reason; a wait that ran out (ETIMEDOUT, EAGAIN) gives the limit.
std::string ConnectFailure(const std::string& where, double timeout, int error);

}  // namespace zvl
