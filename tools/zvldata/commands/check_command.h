#pragma once

#include <ostream>
#include <string>

#include "zvldata/base/nanoseconds.h"

namespace zvldata {

struct CheckOptions {
  bool allowSharedFolder = false;  // root may read a DIR another user may change
};

// zvldata check: validates DIR and prints what it found on `out`, and which
// list it holds, with its age at `now`; root's refusal of DIR goes to
// `err`. Returns an exit status.
int RunCheck(const std::string& dir, std::ostream& out, std::ostream& err,
             const CheckOptions& options = {}, long long now = NowNanoseconds());

}  // namespace zvldata
