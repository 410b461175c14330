#include "zvldata/steps/exit_status.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace zvldata {

int CheckedOutput(int status, std::ostream& out, std::ostream& err) {
  // Output larger than the stream's buffer fails while it is written, and
  // that write's errno is the reason; otherwise the flush gives it.
  if (out) errno = 0;
  out.flush();
  if (out) return status;
  const int error = errno;
  err << "zvldata: writing standard output failed"
      << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return kExitRefused;
}

}  // namespace zvldata
