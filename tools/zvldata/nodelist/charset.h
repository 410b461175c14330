#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zvldata {

// How the bytes of a list's text fields are read. Auto takes each valid
// UTF-8 sequence as UTF-8 and any other byte at 80 or above as CP437, the
// FTN default; the others read the whole list one way.
enum class Charset { Auto, Cp437, Utf8, Latin1 };

// "cp437", "utf8" (or "utf-8") and "latin1", any case; nothing for others.
std::optional<Charset> CharsetNamed(std::string_view name);

// A field of the list as the CP437 bytes the door shows. A character CP437
// lacks becomes its closest CP437 letter ("l" for U+0142), else '?'; each
// is counted in `replaced`. Read as UTF-8, a byte that is not UTF-8 is '?',
// and so is the three-byte form of a surrogate. Bytes below 80 are kept as they are, so the
// caller deals with control bytes first.
std::string ListTextToCp437(std::string_view raw, Charset charset, int& replaced);

}  // namespace zvldata
