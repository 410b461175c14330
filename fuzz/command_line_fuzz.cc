// Arbitrary arguments, as a BBS's door template may write them, NUL
// between them: the door's command line either reads with sane values or
// fails with one fault, and the reading past faults that picks where
// diagnostics go never fails. Each word the reader hands back is an
// argument or a piece of one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/command_words.h"
#include "kit/drop_file.h"
#include "kit/launch.h"

namespace {

// More than any template writes; enough for every option twice over.
constexpr size_t kMaxArgs = 64;

bool PartOfAnArgument(std::string_view piece, const std::vector<std::string_view>& args) {
  if (piece.empty()) return true;
  for (std::string_view a : args) {
    if (piece.data() >= a.data() && piece.data() + piece.size() <= a.data() + a.size()) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  while (!bytes.empty() && args.size() < kMaxArgs) {
    const size_t nul = bytes.find('\0');
    args.push_back(bytes.substr(0, nul));
    bytes.remove_prefix(nul == std::string_view::npos ? bytes.size() : nul + 1);
  }

  zvl::LaunchOptions options;
  std::string err;
  if (zvl::ParseCommandLine(args, options, err)) {
    if (!err.empty()) __builtin_trap();
    if (!options.help && !options.version) {
      if (options.local != options.dropPath.empty()) __builtin_trap();
      if (options.minutes < 1 || options.minutes > zvl::kMaxMinutes) __builtin_trap();
      if (options.socketFd >= 0 && options.stdio) __builtin_trap();
      if (options.raw && options.telnet) __builtin_trap();
      if (!options.connect.empty() && (options.socketFd >= 0 || options.stdio)) __builtin_trap();
    }
  } else if (err.empty()) {
    __builtin_trap();
  }
  zvl::SysopFlags(args);

  static constexpr zvl::OptionSpelling kSpellings[] = {
      {"--data", "", true}, {"--quiet", "-q", false}, {"--name", "-n", true}};
  for (const zvl::CommandWord& w : zvl::ReadCommandWords(args, kSpellings)) {
    if (!PartOfAnArgument(w.name, args) || !PartOfAnArgument(w.value, args)) __builtin_trap();
    if (w.option >= std::size(kSpellings)) __builtin_trap();
  }
  return 0;
}
