// Any bytes as a message shows them: printable ASCII only, and never longer
// than the escaped limit plus the cut mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/outside_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t limit = size == 0 ? 0 : data[0];
  const std::string shown = zvl::OutsideText(bytes, limit);
  for (const char c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) abort();
  }
  if (shown.size() > 4 * limit + 3) abort();
  return 0;
}
