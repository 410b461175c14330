#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace zvl {

// Turns the caller's bytes into keys, one key per Next():
//   a printable byte (in UTF-8 mode the CP437 byte of a typed character; a
//   byte that is not part of valid UTF-8 is taken as the CP437 byte it is);
//   "\r" for Enter (CR LF, CR NUL, lone CR and lone LF alike);
//   "\b" for Backspace (8 or 127);
//   a whole escape sequence (arrow keys, Home, F1, ...) as one key that
//   starts with ESC, so its tail is never read as letters;
//   a lone ESC (nothing followed within kEscapeWait) as "\x1b";
//   other control bytes as themselves. NUL is dropped.
// Taking a key costs the same however many bytes wait behind it, so a paste
// of thousands of characters is taken in linear time.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8 = false) : utf8_(utf8) {}
  // Adds bytes that arrived at time `now`, as far as kMaxTypeAhead allows;
  // false when some were dropped for want of room.
  bool Feed(std::string_view bytes, double now);
  // Takes the next complete key. An unfinished escape sequence (or UTF-8
  // character) is held back until more bytes come or `kEscapeWait` has
  // passed since the last byte arrived.
  bool Next(std::string& key, double now);
  // True when bytes wait that have not become keys yet.
  bool Holding() const { return pos_ < buf_.size(); }
  // When bytes held back become a key without more input (infinity when
  // nothing is held), so a wait for keys can end then.
  double HeldUntil() const;

  static constexpr double kEscapeWait = 0.3;
  // Longest escape sequence taken as a key; longer ones are dropped whole.
  static constexpr size_t kMaxSequence = 16;
  // Most bytes kept waiting, as a terminal's type-ahead is bounded: 256
  // letters, fewer keys when they are escape sequences or UTF-8. What a
  // caller sends beyond that while the door is busy is dropped, so no flood
  // can take the node's memory.
  static constexpr size_t kMaxTypeAhead = 256;

 private:
  // Length of the escape sequence at pos_, 0 when it is unfinished.
  size_t SequenceLength(bool timedOut) const;
  // Takes a UTF-8 character (or a CP437 byte) at pos_; false when it is
  // unfinished. `got` is false when the character has no CP437 form.
  bool TakeUtf8(std::string& key, bool timedOut, bool& got);
  void Skip(size_t n);
  unsigned char At(size_t i) const { return static_cast<unsigned char>(buf_[pos_ + i]); }
  size_t Left() const { return buf_.size() - pos_; }

  bool utf8_;
  bool afterCr_ = false;   // drop one LF or NUL right after a CR
  bool dropping_ = false;  // inside an overlong sequence being dropped
  std::string buf_;
  size_t pos_ = 0;  // first byte of buf_ not yet taken
  double lastByteAt_ = 0;
};

}  // namespace zvl
