#include "zvldata/base/text.h"

#include <cstdio>

#include "kit/cp437.h"

namespace zvldata {

bool IsControlByte(unsigned char byte) {
  switch (byte) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 27:
      return true;
    default:
      return false;
  }
}

std::optional<unsigned char> StoredByte(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  const int byte = zvl::UnicodeToCp437(ch);
  if (byte >= 0) return static_cast<unsigned char>(byte);
  // The pictures of bytes 1 to 31 and 127 (a heart is byte 3).
  for (int b = 1; b < 128; ++b) {
    if (b >= 32 && b < 127) continue;
    if (zvl::Cp437ToUnicode(static_cast<unsigned char>(b)) == ch) {
      if (IsControlByte(static_cast<unsigned char>(b))) return std::nullopt;
      return static_cast<unsigned char>(b);
    }
  }
  return std::nullopt;
}

std::optional<std::string> StoredToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (IsControlByte(b)) return std::nullopt;
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      zvl::AppendUtf8(out, zvl::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string CodePointName(char32_t ch) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(ch));
  return buf;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace zvldata
