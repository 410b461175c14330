#pragma once

#include <string>
#include <string_view>

namespace zvl {

// Turns the caller's bytes into keys, one key per Next():
//   a printable byte (in UTF-8 mode the CP437 byte of a typed character);
//   "\r" for Enter (CR LF, CR NUL, lone CR and lone LF alike);
//   "\b" for Backspace (8 or 127);
//   a whole escape sequence (arrow keys, Home, F1, ...) as one key that
//   starts with ESC, so its tail is never read as letters;
//   other control bytes as themselves. NUL is dropped.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8 = false) : utf8_(utf8) {}
  // Adds bytes that arrived at time `now`.
  void Feed(std::string_view bytes, double now);
  // Takes the next complete key. An unfinished escape sequence is held back
  // until more bytes come or `kEscapeWait` has passed since its last byte.
  bool Next(std::string& key, double now);
  // True when bytes are held back waiting for the rest of a sequence.
  bool Holding() const { return !buf_.empty(); }

  static constexpr double kEscapeWait = 0.3;
  static constexpr size_t kMaxSequence = 16;

 private:
  // Length of the escape sequence at the front, 0 when it is unfinished.
  size_t SequenceLength(bool timedOut) const;

  bool utf8_;
  bool afterCr_ = false;  // drop one LF or NUL right after a CR
  std::string buf_;
  double lastByteAt_ = 0;
};

}  // namespace zvl
