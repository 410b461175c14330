#include "kit/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvl {
namespace {

struct Chunk {
  double at;  // arrival time
  std::string bytes;
};

struct KeyCase {
  const char* what;
  bool utf8;
  std::vector<Chunk> chunks;
  std::vector<std::string> keys;  // all keys taken, ending well after the last chunk
};

// Feeds each chunk at its time, taking keys just before the next one comes,
// then takes what is left once every wait has run out.
std::vector<std::string> Decode(const KeyCase& c) {
  KeyDecoder d(c.utf8);
  std::vector<std::string> keys;
  std::string key;
  for (size_t i = 0; i < c.chunks.size(); ++i) {
    d.Feed(c.chunks[i].bytes, c.chunks[i].at);
    const double next = i + 1 < c.chunks.size() ? c.chunks[i + 1].at : c.chunks[i].at + 10;
    while (d.Next(key, c.chunks[i].at)) keys.push_back(key);
    if (i + 1 == c.chunks.size() || next - c.chunks[i].at >= KeyDecoder::kEscapeWait) {
      while (d.Next(key, next)) keys.push_back(key);
    }
  }
  EXPECT_FALSE(d.Holding()) << c.what;
  return keys;
}

const std::string kEsc = "\x1b";

TEST(KeyDecoder, Table) {
  const std::vector<KeyCase> cases = {
      {"plain keys", false, {{0, "a1 Z"}}, {"a", "1", " ", "Z"}},
      {"CR LF is one Enter", false, {{0, "\r\nx"}}, {"\r", "x"}},
      {"CR NUL is one Enter", false, {{0, std::string("\r\0x", 3)}}, {"\r", "x"}},
      {"lone CR", false, {{0, "\rx"}}, {"\r", "x"}},
      {"lone LF", false, {{0, "\nx"}}, {"\r", "x"}},
      {"CR then LF in a later read", false, {{0, "\r"}, {0.1, "\nx"}}, {"\r", "x"}},
      {"CR CR is two Enters", false, {{0, "\r\r\n"}}, {"\r", "\r"}},
      {"LF CR is two Enters", false, {{0, "\n\r"}}, {"\r", "\r"}},
      {"LF LF is two Enters", false, {{0, "\n\nx"}}, {"\r", "\r", "x"}},
      {"NUL dropped", false, {{0, std::string("a\0b", 3)}}, {"a", "b"}},
      {"BS and DEL are Backspace", false, {{0, "\x08\x7f"}}, {"\b", "\b"}},
      {"other control bytes", false, {{0, "\x03\t"}}, {"\x03", "\t"}},
      {"Up", false, {{0, "\x1b[A5"}}, {"\x1b[A", "5"}},
      {"ESC O A", false, {{0, "\x1bOAx"}}, {"\x1bOA", "x"}},
      {"F1 ESC O P", false, {{0, "\x1bOP"}}, {"\x1bOP"}},
      {"console F1 ESC [ [ A", false, {{0, "\x1b[[A1"}}, {"\x1b[[A", "1"}},
      {"Home with a parameter", false, {{0, "\x1b[1~"}}, {"\x1b[1~"}},
      {"Ctrl-Up with parameters", false, {{0, "\x1b[1;5A2"}}, {"\x1b[1;5A", "2"}},
      {"F5 split after ESC", false, {{0, kEsc}, {0.1, "[15~"}}, {"\x1b[15~"}},
      {"split inside the parameters", false, {{0, "\x1b[1"}, {0.2, "5~"}}, {"\x1b[15~"}},
      {"split ESC O", false, {{0, "\x1bO"}, {0.1, "B"}}, {"\x1bOB"}},
      {"lone ESC after the wait", false, {{0, kEsc}, {1, "a"}}, {kEsc, "a"}},
      {"ESC then a letter", false, {{0, "\x1bx"}}, {kEsc, "x"}},
      {"ESC ESC [ A", false, {{0, "\x1b\x1b[A"}}, {kEsc, "\x1b[A"}},
      {"unfinished CSI taken whole after the wait",
       false,
       {{0, "\x1b[2"}, {1, "3"}},
       {"\x1b[2", "3"}},
      {"CSI broken by CR", false, {{0, "\x1b[2\r"}}, {"\x1b[2", "\r"}},
      {"overlong CSI dropped, tail and all",
       false,
       {{0, "\x1b[" + std::string(30, '1') + "~9"}},
       {"9"}},
      {"overlong CSI split", false, {{0, "\x1b[" + std::string(20, ';')}, {0.1, "1;2R7"}}, {"7"}},
      {"UTF-8 e acute", true, {{0, "\xC3\xA9"}}, {"\x82"}},
      {"UTF-8 heart has no high CP437 form", true, {{0, "\xE2\x99\xA5z"}}, {"z"}},
      {"UTF-8 box drawing", true, {{0, "\xE2\x94\x80"}}, {"\xC4"}},
      {"UTF-8 split", true, {{0, "\xC3"}, {0.1, "\xA9"}}, {"\x82"}},
      // Under UTF-8 a byte that neither starts nor continues a valid
      // character is the CP437 character it is: a CP437 caller still types.
      {"CP437 e acute under UTF-8", true, {{0, "\x82x"}}, {"\x82", "x"}},
      {"CP437 word under UTF-8", true, {{0, "caf\x82 \x9a"}}, {"c", "a", "f", "\x82", " ", "\x9a"}},
      {"CP437 box corner then ASCII",
       true,
       {{0,
         "\xC3"
         "a"}},
       {"\xC3", "a"}},
      {"CP437 bytes that can never lead",
       true,
       {{0, "\xC0\xC1\xF5\xFF"}},
       {"\xC0", "\xC1", "\xF5", "\xFF"}},
      {"CP437 lead cut short by a timeout", true, {{0, "\xC3"}, {1, "a"}}, {"\xC3", "a"}},
      {"lone lead taken once the wait is over, nothing after it", true, {{0, "\xC3"}}, {"\xC3"}},
      {"three-byte lead cut short keeps what came",
       true,
       {{0, "\xE2\x94"}, {1, "a"}},
       {"\xE2", "\x94", "a"}},
      {"cut short by ESC", true, {{0, "\xE2\x1b[A"}}, {"\xE2", "\x1b[A"}},
      {"cut short by Enter", true, {{0, "\xC3\r"}}, {"\xC3", "\r"}},
      {"stray continuation", true, {{0, "\xA9q"}}, {"\xA9", "q"}},
      // Overlong forms, surrogates and values past U+10FFFF are not
      // characters: their bytes come through as CP437, never as the ASCII
      // they would spell.
      {"overlong slash", true, {{0, "\xC0\xAFq"}}, {"\xC0", "\xAF", "q"}},
      {"overlong three-byte slash", true, {{0, "\xE0\x80\xAF"}}, {"\xE0", "\x80", "\xAF"}},
      {"overlong four-byte", true, {{0, "\xF0\x80\x80\xAF"}}, {"\xF0", "\x80", "\x80", "\xAF"}},
      {"surrogate half", true, {{0, "\xED\xA0\x80"}}, {"\xED", "\xA0", "\x80"}},
      {"past U+10FFFF", true, {{0, "\xF4\x90\x80\x80"}}, {"\xF4", "\x90", "\x80", "\x80"}},
      {"highest valid character has no CP437 form", true, {{0, "\xF4\x8F\xBF\xBFz"}}, {"z"}},
      {"U+0800, the first three-byte one, has none", true, {{0, "\xE0\xA0\x80z"}}, {"z"}},
      {"UTF-8 and CP437 mixed", true, {{0, "\xC3\xA9\x82\xE2\x94\x80"}}, {"\x82", "\x82", "\xC4"}},
      {"UTF-8 split over three reads", true, {{0, "\xE2"}, {0.1, "\x94"}, {0.2, "\x80"}}, {"\xC4"}},
      {"raw mode keeps high bytes", false, {{0, "\xC3\xA9"}}, {"\xC3", "\xA9"}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Decode(c), c.keys) << c.what;
}

TEST(KeyDecoder, HoldsAnUnfinishedSequenceUntilTheWaitRunsOut) {
  KeyDecoder d;
  std::string key;
  d.Feed("\x1b[", 5.0);
  EXPECT_FALSE(d.Next(key, 5.0));
  EXPECT_FALSE(d.Next(key, 5.0 + KeyDecoder::kEscapeWait / 2));
  EXPECT_TRUE(d.Holding());
  ASSERT_TRUE(d.Next(key, 5.0 + KeyDecoder::kEscapeWait + 0.001));
  EXPECT_EQ(key, "\x1b[");
}

TEST(KeyDecoder, LongPasteIsTakenWholeInLinearTime) {
  // A quadratic decoder needs minutes for this; a linear one milliseconds.
  std::string paste;
  for (int i = 0; i < 400000; ++i) paste += static_cast<char>('a' + i % 26);
  KeyDecoder d;
  std::string key, got;
  for (size_t at = 0; at < paste.size(); at += KeyDecoder::kMaxTypeAhead) {
    EXPECT_TRUE(d.Feed(paste.substr(at, KeyDecoder::kMaxTypeAhead), 0));
    while (d.Next(key, 0)) got += key;
  }
  EXPECT_EQ(got, paste);
}

// Type-ahead is bounded as a terminal's is: what does not fit is dropped and
// Feed says so; what was kept comes out whole and in order, and room made
// by taking keys is room again.
TEST(KeyDecoder, TypeAheadKeepsAtMostItsBoundAndDropsTheRest) {
  const size_t bound = KeyDecoder::kMaxTypeAhead;
  KeyDecoder d;
  EXPECT_TRUE(d.Feed(std::string(bound - 1, 'a'), 0));
  EXPECT_FALSE(d.Feed("bc", 0));  // b fits, c does not
  EXPECT_FALSE(d.Feed(std::string(size_t{3} << 20, 'N'), 0));
  std::string key, got;
  while (d.Next(key, 0)) got += key;
  EXPECT_EQ(got, std::string(bound - 1, 'a') + "b");
  EXPECT_TRUE(d.Feed("\x1b[A", 1));
  ASSERT_TRUE(d.Next(key, 1));
  EXPECT_EQ(key, "\x1b[A");
}

}  // namespace
}  // namespace zvl
