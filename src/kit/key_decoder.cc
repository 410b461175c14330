#include "kit/key_decoder.h"

#include "kit/cp437.h"

namespace zvl {
namespace {

constexpr char kEsc = 27;

bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot lead.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, double now) {
  if (bytes.empty()) return;
  buf_.append(bytes);
  lastByteAt_ = now;
}

size_t KeyDecoder::SequenceLength(bool timedOut) const {
  // buf_[0] is ESC.
  const size_t n = buf_.size();
  if (n == 1) return timedOut ? 1 : 0;
  const auto second = static_cast<unsigned char>(buf_[1]);
  if (second == '[') {
    size_t i = 2;
    // Linux console function keys: ESC [ [ A .. E.
    if (i < n && buf_[i] == '[') return i + 2 <= n ? i + 2 : (timedOut ? n : 0);
    while (i < n && i < kMaxSequence) {
      const auto b = static_cast<unsigned char>(buf_[i]);
      if (IsFinal(b)) return i + 1;
      if (b < 0x20 || b > 0x3F) return i;  // broken: end the sequence here
      ++i;
    }
    if (i >= kMaxSequence) return i;
    return timedOut ? n : 0;
  }
  if (second == 'O') return n >= 3 ? 3 : (timedOut ? n : 0);
  // ESC and some other byte: Escape on its own, the byte comes next.
  return 1;
}

bool KeyDecoder::Next(std::string& key, double now) {
  while (!buf_.empty()) {
    const auto b = static_cast<unsigned char>(buf_[0]);
    if (afterCr_) {
      afterCr_ = false;
      if (b == '\n' || b == 0) {
        buf_.erase(0, 1);
        continue;
      }
    }
    if (b == 0) {
      buf_.erase(0, 1);
      continue;
    }
    if (b == '\r' || b == '\n') {
      afterCr_ = (b == '\r');
      buf_.erase(0, 1);
      key = "\r";
      return true;
    }
    if (b == 8 || b == 127) {
      buf_.erase(0, 1);
      key = "\b";
      return true;
    }
    if (b == kEsc) {
      const size_t len = SequenceLength(now - lastByteAt_ >= kEscapeWait);
      if (len == 0) return false;
      key.assign(buf_, 0, len);
      buf_.erase(0, len);
      return true;
    }
    if (utf8_ && b >= 0x80) {
      const size_t len = Utf8Length(b);
      if (len == 0) {  // a stray continuation byte
        buf_.erase(0, 1);
        continue;
      }
      if (buf_.size() < len) {
        if (now - lastByteAt_ < kEscapeWait) return false;
        buf_.clear();  // the rest never came
        continue;
      }
      char32_t ch = b & (0x7F >> len);
      bool good = true;
      for (size_t i = 1; i < len; ++i) {
        const auto c = static_cast<unsigned char>(buf_[i]);
        if ((c & 0xC0) != 0x80) {
          good = false;
          break;
        }
        ch = (ch << 6) | (c & 0x3F);
      }
      if (!good) {
        buf_.erase(0, 1);
        continue;
      }
      buf_.erase(0, len);
      const int cp = UnicodeToCp437(ch);
      if (cp < 0) continue;  // no CP437 form: dropped
      key.assign(1, static_cast<char>(cp));
      return true;
    }
    key.assign(1, static_cast<char>(b));
    buf_.erase(0, 1);
    return true;
  }
  return false;
}

}  // namespace zvl
