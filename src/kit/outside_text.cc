/*
 * Cuts before escaping, so 200 raw bytes can become 800 characters plus dots.
 */
#include "kit/outside_text.h"

#include "kit/sysop_log.h"

namespace zvl {

std::string OutsideText(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return LogSafe(bytes);
  return LogSafe(bytes.substr(0, limit)) + "...";
}

}  // namespace zvl
