// The CP437 table against the C library's own: a wrong entry sends the
// caller a wrong letter and makes a typed one match nothing.
#include "kit/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace zvl {
namespace {

// What glibc's iconv makes of one CP437 byte, as a Unicode character; 0
// when it makes nothing of it.
char32_t IconvCp437(unsigned char byte) {
  const iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* from = in;
  char* to = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &from, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || sizeof out - outLeft != 4) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437, EveryByteAbove127IsTheCharacterIconvGivesAndMapsBack) {
  if (IconvCp437('A') != U'A') GTEST_SKIP() << "this C library's iconv has no CP437";
  for (int b = 128; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    SCOPED_TRACE(b);
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(byte)), static_cast<uint32_t>(IconvCp437(byte)));
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), b);
  }
}

// Below 128: ASCII as itself, but the controls' places draw the PC's
// pictures (iconv keeps them controls), and each picture maps back.
TEST(Cp437, AsciiIsItselfAndControlsAreThePcPictures) {
  const struct {
    unsigned char byte;
    char32_t picture;
  } pictures[] = {{1, U'\u263A'},  {3, U'\u2665'},  {4, U'\u2666'},  {13, U'\u266A'},
                  {16, U'\u25BA'}, {24, U'\u2191'}, {31, U'\u25BC'}, {127, U'\u2302'}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(static_cast<int>(p.byte));
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(p.byte)), static_cast<uint32_t>(p.picture));
  }
  for (int b = 32; b < 127; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(static_cast<unsigned char>(b))),
              static_cast<uint32_t>(b));
    EXPECT_EQ(UnicodeToCp437(static_cast<char32_t>(b)), b);
  }
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign has no CP437 byte
}

}  // namespace
}  // namespace zvl
