#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zvldata {

// The CP437 byte we store for a Unicode character, or nothing when it has
// none we are willing to store. Control characters are refused, and so are
// the pictures of the bytes a terminal takes as controls (NUL, bell,
// backspace, tab, line feed, form feed, carriage return, escape): the door
// sends field bytes as they stand.
std::optional<unsigned char> StoredByte(char32_t ch);

// True for a byte a caller's terminal would act on rather than draw.
bool IsControlByte(unsigned char byte);

// A stored value as UTF-8, or nothing when it holds a control byte.
std::optional<std::string> StoredToUtf8(std::string_view bytes);

// "U+00E9" for messages.
std::string CodePointName(char32_t ch);

// Upper-cases a to z and nothing else, as the door's searches do.
std::string UpperAscii(std::string_view text);

}  // namespace zvldata
