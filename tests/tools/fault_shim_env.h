#pragma once

// The environment that preloads tests/support/fault_shim into the real
// zvldata, for the tests of its writes.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace zvldata::testing {

struct ShimFault {
  std::string call;  // the call that fails (or kills); empty: none
  long at = 0;       // its count under `under` that fails; 0: none
  int error = EIO;
  bool kill = false;
  bool noExchange = false;     // renameat2 refuses RENAME_EXCHANGE
  std::string countFile = {};  // gets the count of `call` at exit
  std::string run = {};        // run by /bin/sh at that call instead; the call goes ahead
};

// Calls on paths under `under` are counted; fsync is made quick.
inline std::vector<std::string> FaultShimEnv(const std::string& under, const ShimFault& fault) {
  // The sanitizer runtime must otherwise come first of all libraries.
  const char* asan = ::getenv("ASAN_OPTIONS");
  std::vector<std::string> env = {
      std::string("LD_PRELOAD=") + ZVL_FAULT_SHIM,
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? std::string(asan) + ":" : "") +
          "verify_asan_link_order=0",
      "ZVL_FAULT_UNDER=" + under,
      "ZVL_FAULT_CALL=" + fault.call,
      "ZVL_FAULT_AT=" + std::to_string(fault.at),
      "ZVL_FAULT_ERRNO=" + std::to_string(fault.error),
      "ZVL_FAULT_NO_SYNC=1",
  };
  if (fault.kill) env.emplace_back("ZVL_FAULT_KILL=1");
  if (fault.noExchange) env.emplace_back("ZVL_FAULT_NO_EXCHANGE=1");
  if (!fault.countFile.empty()) env.push_back("ZVL_FAULT_COUNT=" + fault.countFile);
  if (!fault.run.empty()) env.push_back("ZVL_FAULT_RUN=" + fault.run);
  return env;
}

}  // namespace zvldata::testing
