#include "zvldata/nodelist/charset.h"

#include <algorithm>

#include "kit/cp437.h"
#include "zvldata/base/text.h"

namespace zvldata {
namespace {

// The base letter of U+00C0 to U+017F, for those CP437 does not have
// ('?' where there is none).
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUY?s"
    "aaaaaaaceeeeiiiidnooooo/ouuuuy?y"
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// The CP437 byte nearest to `ch`, which CP437 lacks; '?' for none.
char Nearest(char32_t ch) {
  if (ch >= 0xC0 && ch < 0xC0 + kLatinBase.size()) return kLatinBase[ch - 0xC0];
  switch (ch) {
    case 0x02BC:  // modifier apostrophe
    case 0x2018:
    case 0x2019:
    case 0x201B:
      return '\'';
    case 0x201A:
      return ',';
    case 0x201C:
    case 0x201D:
    case 0x201E:
      return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
      return '-';
    default:
      return '?';
  }
}

void Append(std::string& out, char32_t ch, int& replaced) {
  const int byte = zvl::UnicodeToCp437(ch);
  if (byte >= 0x80) {
    out += static_cast<char>(byte);
    return;
  }
  // Decoded characters below 80 cannot occur (overlong forms are refused),
  // and the pictures of control bytes are never stored.
  out += Nearest(ch);
  ++replaced;
}

// The length of a UTF-8 form of a surrogate (ED A0..BF 80..BF) at the start
// of `bytes`, else 0: one character no text may hold, not three stray bytes.
size_t SurrogateForm(std::string_view bytes) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  if (bytes.size() < 3 || at(0) != 0xED || at(1) < 0xA0 || at(1) > 0xBF) return 0;
  return (at(2) & 0xC0) == 0x80 ? 3 : 0;
}

}  // namespace

std::optional<Charset> CharsetNamed(std::string_view name) {
  const std::string upper = UpperAscii(name);
  if (upper == "CP437") return Charset::Cp437;
  if (upper == "UTF8" || upper == "UTF-8") return Charset::Utf8;
  if (upper == "LATIN1") return Charset::Latin1;
  return std::nullopt;
}

std::string ListTextToCp437(std::string_view raw, Charset charset, int& replaced) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    const auto byte = static_cast<unsigned char>(raw[i]);
    if (byte < 0x80 || charset == Charset::Cp437) {
      out += raw[i++];
      continue;
    }
    if (charset == Charset::Latin1) {
      Append(out, byte, replaced);
      ++i;
      continue;
    }
    char32_t ch = 0;
    const size_t length = Utf8Sequence(raw.substr(i), ch);
    if (length > 0) {
      Append(out, ch, replaced);
      i += length;
    } else if (charset == Charset::Utf8) {
      out += '?';
      ++replaced;
      i += std::max<size_t>(1, SurrogateForm(raw.substr(i)));
    } else {
      out += raw[i++];  // CP437 already
    }
  }
  return out;
}

}  // namespace zvldata
