#include "kit/key_decoder.h"

#include <algorithm>

#include "kit/cp437.h"

namespace zvl {
namespace {

constexpr unsigned char kEsc = 27;

bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
// Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes of a sequence.
bool IsInner(unsigned char b) { return b >= 0x20 && b <= 0x3F; }

// Length of the UTF-8 character that `lead` starts, 0 when no valid one can
// start with it (continuation bytes, C0 and C1, F5 to FF).
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `b` can be byte `i` (1 to 3) of a valid character led by `lead`.
// The second byte's narrower ranges keep out overlong forms, surrogates and
// values above U+10FFFF.
bool Continues(unsigned char lead, size_t i, unsigned char b) {
  unsigned char low = 0x80, high = 0xBF;
  if (i == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return b >= low && b <= high;
}

}  // namespace

bool KeyDecoder::Feed(std::string_view bytes, double now) {
  if (bytes.empty()) return true;
  // Taken bytes are dropped only when most of the buffer is spent, so each
  // byte is moved at most a few times however long the paste.
  if (pos_ > 0 && pos_ * 2 >= buf_.size()) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  const size_t room = kMaxTypeAhead - std::min(kMaxTypeAhead, Left());
  const bool kept = bytes.size() <= room;
  if (!kept) bytes = bytes.substr(0, room);
  if (bytes.empty()) return false;
  buf_.append(bytes);
  lastByteAt_ = now;
  return kept;
}

double KeyDecoder::HeldUntil() const {
  if (!Holding()) return std::numeric_limits<double>::infinity();
  return lastByteAt_ + kEscapeWait;
}

void KeyDecoder::Skip(size_t n) {
  pos_ += n;
  if (pos_ >= buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
}

size_t KeyDecoder::SequenceLength(bool timedOut) const {
  // At(0) is ESC.
  const size_t n = Left();
  if (n == 1) return timedOut ? 1 : 0;
  const unsigned char second = At(1);
  if (second == 'O') return n >= 3 ? 3 : (timedOut ? n : 0);
  if (second != '[') return 1;  // Escape on its own; the byte comes next
  // Linux console function keys: ESC [ [ A .. E.
  if (n >= 3 && At(2) == '[') return n >= 4 ? 4 : (timedOut ? n : 0);
  for (size_t i = 2; i < n; ++i) {
    const unsigned char b = At(i);
    if (IsFinal(b)) return i + 1;
    if (!IsInner(b)) return i;  // broken off: what came so far is the key
  }
  return timedOut ? n : 0;
}

bool KeyDecoder::TakeUtf8(std::string& key, bool timedOut, bool& got) {
  got = true;
  const unsigned char lead = At(0);
  const size_t len = Utf8Length(lead);
  // A byte that neither starts nor continues a valid character is the CP437
  // character it is: a CP437 caller's keys still arrive when we expect UTF-8.
  auto asCp437 = [&] {
    key.assign(1, static_cast<char>(lead));
    Skip(1);
    return true;
  };
  if (len == 0) return asCp437();
  char32_t ch = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (i >= Left()) {
      if (!timedOut) return false;
      return asCp437();  // the rest never came
    }
    const unsigned char c = At(i);
    if (!Continues(lead, i, c)) return asCp437();
    ch = (ch << 6) | (c & 0x3F);
  }
  Skip(len);
  const int cp = UnicodeToCp437(ch);
  got = cp >= 0;  // a character with no CP437 form is dropped
  if (got) key.assign(1, static_cast<char>(cp));
  return true;
}

bool KeyDecoder::Next(std::string& key, double now) {
  // The same sum as HeldUntil, so a wait that ends there always finds a key.
  const bool timedOut = now >= lastByteAt_ + kEscapeWait;
  while (Left() > 0) {
    const unsigned char b = At(0);
    if (dropping_) {
      if (IsInner(b)) {
        Skip(1);
        continue;
      }
      dropping_ = false;
      if (IsFinal(b)) {
        Skip(1);
        continue;
      }
    }
    if (afterCr_) {
      afterCr_ = false;
      if (b == '\n' || b == 0) {
        Skip(1);
        continue;
      }
    }
    if (b == 0) {
      Skip(1);
      continue;
    }
    if (b == '\r' || b == '\n') {
      afterCr_ = (b == '\r');
      Skip(1);
      key = "\r";
      return true;
    }
    if (b == 8 || b == 127) {
      Skip(1);
      key = "\b";
      return true;
    }
    if (b == kEsc) {
      size_t len = SequenceLength(timedOut);
      if (len == 0) {
        if (Left() < kMaxSequence) return false;
        len = kMaxSequence;  // still no final byte: overlong
      }
      if (len > kMaxSequence) {
        // Drop it whole, tail included, so no part of it becomes keys.
        Skip(kMaxSequence);
        dropping_ = true;
        continue;
      }
      if (len == kMaxSequence && !IsFinal(At(len - 1))) {
        Skip(len);
        dropping_ = true;
        continue;
      }
      key.assign(buf_, pos_, len);
      Skip(len);
      return true;
    }
    if (utf8_ && b >= 0x80) {
      bool got = false;
      if (!TakeUtf8(key, timedOut, got)) return false;
      if (got) return true;
      continue;
    }
    key.assign(1, static_cast<char>(b));
    Skip(1);
    return true;
  }
  return false;
}

}  // namespace zvl
