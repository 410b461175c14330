#include "directory/key_case.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/cp437.h"

namespace zvl::testing {
namespace {

std::string Utf8(unsigned char byte) {
  return Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
}

TEST(LetterCaseTest, EveryByteFoldsToItsCapitalOrStays) {
  // Small letter and capital for each letter with both cases in CP437.
  const std::pair<unsigned char, unsigned char> pairs[] = {
      {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
      {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
  };
  std::array<int, 256> expected{};
  for (int b = 0; b < 256; ++b) expected[static_cast<size_t>(b)] = b;
  for (int b = 'a'; b <= 'z'; ++b) expected[static_cast<size_t>(b)] = b - 'a' + 'A';
  for (const auto& [small, capital] : pairs) expected[small] = capital;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(kCp437Upper[static_cast<size_t>(b)], expected[static_cast<size_t>(b)])
        << "byte " << b << " (" << Utf8(static_cast<unsigned char>(b)) << ")";
  }
  // The pairs are the letters they are named for.
  EXPECT_EQ(Utf8(0x94) + Utf8(0x99), "\u00f6\u00d6");
  EXPECT_EQ(Utf8(0x87) + Utf8(0x80), "\u00e7\u00c7");
  EXPECT_EQ(Utf8(0xA4) + Utf8(0xA5), "\u00f1\u00d1");
}

TEST(LetterCaseTest, TextFoldsLetterByLetter) {
  struct Case {
    std::string_view text;
    std::string_view upper;
  };
  const Case cases[] = {
      {"Turn Key", "TURN KEY"},
      {"az{`@[AZ09 -", "AZ{`@[AZ09 -"},
      {"\x94stenby", "\x99STENBY"},                      // östenby
      {"\x99STENBY", "\x99STENBY"},                      // ÖSTENBY
      {"\x83\x85\x88\x98\xA0", "\x83\x85\x88\x98\xA0"},  // â à ê ÿ á: no capital
      {"m\x81nchen \x86re", "M\x9ANCHEN \x8FRE"},        // münchen åre
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperCaseCp437(c.text), c.upper) << Cp437ToUtf8(c.text);
  }
}

}  // namespace
}  // namespace zvl::testing
