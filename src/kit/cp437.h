#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zvl {

// The Unicode character that the IBM PC font draws for a CP437 byte. Bytes
// 1 to 31 and 127 give their picture (byte 3 is the heart, U+2665).
char32_t Cp437ToUnicode(unsigned char byte);

// The CP437 byte for a Unicode character, or -1 when there is none. Only
// characters 0 to 127 and the pictures of bytes 128 to 255 map back.
int UnicodeToCp437(char32_t ch);

// Appends `ch` as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

// True for the bytes Cp437ToUtf8 leaves as they are although they are no
// printable ASCII: NUL, and the controls it keeps.
bool KeptAsControl(unsigned char byte);

// CP437 text as UTF-8. CR, LF, BS, BEL, TAB, FF and ESC keep their control
// meaning; every other byte becomes its picture.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace zvl
