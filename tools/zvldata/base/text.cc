/*
 * Converts text between Unicode, stored CP437 bytes and what messages may show, and holds small
 * parsing helpers. Two notions of a control byte run through it: IsStoredControl covers the whole
 * range kept out of fields, IsControlByte the fewer bytes that StoredToUtf8 refuses. The functions
 * keep no state, and most answer unusable input with nothing or 0.
 */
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

bool IsStoredControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::optional<unsigned char> StoredByte(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  const int byte = zvl::UnicodeToCp437(ch);
  if (byte < 0) return std::nullopt;
  return static_cast<unsigned char>(byte);
}

std::optional<unsigned char> ControlPictureByte(char32_t ch) {
  // Starting at 1 keeps byte 0 from being returned as a match.
  for (int b = 1; b < 128; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (IsStoredControl(byte) && zvl::Cp437ToUnicode(byte) == ch) return byte;
  }
  return std::nullopt;
}

std::string ControlName(unsigned char byte) {
  static constexpr std::string_view kNames[32] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte));
  // Other bytes get an empty name, so 0x41 reads " (byte 41)".
  const std::string_view name = byte < 32 ? kNames[byte] : byte == 0x7F ? "DEL" : "";
  return std::string(name) + " (byte " + hex + ")";
}

size_t Utf8Sequence(std::string_view bytes, char32_t& ch) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t extra = 0;
  if (lead < 0x80) {
    ch = lead;
    return 1;
  }
  // C0 and C1 could begin nothing but overlong forms, and F5 upward lies past U+10FFFF, so neither
  // is taken as a lead.
  if (lead >= 0xC2 && lead < 0xE0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() <= extra) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, the euro sign.
    ch = (ch << 6) | (b & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // The least value for the length catches overlong forms: E0 80 80 decodes to 0, below 0x800. On
  // a 0 return `ch` may already have been changed.
  if (ch < kLeast[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return 0;
  return extra + 1;
}

std::optional<std::string> StoredToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (IsControlByte(b)) return std::nullopt;
    // Printable ASCII is the same in both encodings; the rest, including controls such as 03 that
    // IsControlByte lets by, becomes its CP437 picture.
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      zvl::AppendUtf8(out, zvl::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string ShownInMessage(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) c = '?';
  }
  return text.size() > width ? out + "..." : out;
}

std::string CodePointName(char32_t ch) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(ch));
  return buf;
}

std::optional<size_t> DecimalNumber(std::string_view digits) {
  // Nine digits reach at most 999999999, which fits even a 32-bit size_t.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  size_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t next = text.find(separator, at);
    // "a,,b" gives "a", "" and "b"; an empty text gives one empty part, and a separator at the end
    // adds one.
    parts.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

}  // namespace zvldata
