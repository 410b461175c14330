#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvldata {

// The CP437 byte we store for a Unicode character, or nothing when it has
// none we are willing to store. Control characters are refused, and so are
// the CP437 pictures of bytes 01 to 1F and 7F (a heart is byte 03): on the
// wire those bytes are controls, and some BBSes pass them on as such.
std::optional<unsigned char> StoredByte(char32_t ch);

// The byte 01 to 1F or 7F whose CP437 picture `ch` is, if it is one.
std::optional<unsigned char> ControlPictureByte(char32_t ch);

// True for a byte a caller's terminal would act on rather than draw.
bool IsControlByte(unsigned char byte);

// True for 00 to 1F and 7F, which no text field may hold.
bool IsStoredControl(unsigned char byte);

// "VT (byte 0B)" for messages: the control a byte is on the wire.
std::string ControlName(unsigned char byte);

// The length of the valid UTF-8 sequence `bytes` starts with, and its
// character in `ch`; 0 when it starts with none (a stray or missing
// continuation byte, an overlong form, a surrogate, past U+10FFFF).
size_t Utf8Sequence(std::string_view bytes, char32_t& ch);

// A stored value as UTF-8, or nothing when it holds a control byte.
std::optional<std::string> StoredToUtf8(std::string_view bytes);

// Outside text for a message: at most `width` bytes, then "..."; a byte
// that is not printable ASCII, which could act on the reader's terminal,
// becomes '?'.
std::string ShownInMessage(std::string_view text, size_t width);

// "U+00E9" for messages.
std::string CodePointName(char32_t ch);

// The number `digits` spells: 1 to 9 decimal digits and nothing else (no
// sign, no blank), so it never overflows; nothing for anything else.
std::optional<size_t> DecimalNumber(std::string_view digits);

// Upper-cases a to z and nothing else, as the door's searches do.
std::string UpperAscii(std::string_view text);

// A hash by which a map keyed by std::string is searched with a view,
// making no string for it (with std::equal_to<>).
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// `text` cut at each `separator`: one part more than it has separators,
// each a view into `text`.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

}  // namespace zvldata
