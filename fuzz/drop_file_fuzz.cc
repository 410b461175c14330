// Arbitrary bytes as each of the three drop-file formats: a parse either
// succeeds with sane values or fails with one line naming the file. The
// same bytes as a --connect target, and the caller's name as the sysop's
// log writes it, which must be printable ASCII only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/drop_file.h"
#include "kit/sysop_log.h"
#include "kit/tcp_connect.h"

namespace {

bool AllPrintable(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (zvl::DropKind kind :
       {zvl::DropKind::Door32, zvl::DropKind::DoorSys, zvl::DropKind::DorInfo}) {
    zvl::DropFile out;
    std::string err;
    if (zvl::ParseDropFile(kind, "DROP", bytes, out, err)) {
      const double seconds = out.caller.secondsLeft;
      if (!(seconds > 0) || seconds > zvl::kMaxMinutes * 60.0) __builtin_trap();
      if (!AllPrintable(zvl::LogSafe(out.caller.userName))) __builtin_trap();
    } else if (err.empty() || err.find('\n') != std::string::npos ||
               err.find("DROP") == std::string::npos) {
      __builtin_trap();
    }
  }
  zvl::ConnectTarget target;
  std::string err;
  if (zvl::ParseConnectTarget(bytes, target, err)) {
    const bool path = !target.path.empty();
    if (path ? (!target.host.empty() || target.path.find('/') == std::string::npos)
             : (target.host.empty() || target.port.empty() || target.port.size() > 5)) {
      __builtin_trap();
    }
    // Written back, a target reads as itself.
    zvl::ConnectTarget again;
    if (!zvl::ParseConnectTarget(zvl::TargetText(target), again, err) ||
        again.host != target.host || again.port != target.port || again.path != target.path) {
      __builtin_trap();
    }
  } else if (err.empty()) {
    __builtin_trap();
  }
  return 0;
}
