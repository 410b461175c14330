// Arbitrary bytes as each of the three drop-file formats: a parse either
// succeeds with sane values or fails with one line naming the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/drop_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (zvl::DropKind kind :
       {zvl::DropKind::Door32, zvl::DropKind::DoorSys, zvl::DropKind::DorInfo}) {
    zvl::DropFile out;
    std::string err;
    if (zvl::ParseDropFile(kind, "DROP", bytes, out, err)) {
      const double seconds = out.caller.secondsLeft;
      if (!(seconds > 0) || seconds > zvl::kMaxMinutes * 60.0) __builtin_trap();
    } else if (err.empty() || err.find('\n') != std::string::npos ||
               err.find("DROP") == std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
