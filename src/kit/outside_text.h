#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zvl {

// How many bytes of one piece of outside text a message shows.
inline constexpr std::size_t kOutsideTextShown = 200;

// Bytes that came from outside (a file's line, an archive member's name, a
// drop-file field) as a message may show them: at most `limit` of them,
// each byte that is not printable ASCII as \xNN (see LogSafe), and "..."
// where the rest was cut. A terminal or a log gets printable ASCII of a
// known length, whatever the bytes were.
std::string OutsideText(std::string_view bytes, std::size_t limit = kOutsideTextShown);

}  // namespace zvl
