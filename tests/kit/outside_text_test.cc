/*
 * Checks that OutsideText shows control and non-ASCII bytes as \xNN and marks text cut at its byte
 * limit with three dots.
 */
#include "kit/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zvl {
namespace {

TEST(OutsideText, EscapesAndCuts) {
  struct Case {
    std::string in;
    std::size_t limit;
    std::string shown;
  };
  const Case cases[] = {
      {"NODELIST.358", 200, "NODELIST.358"},
      {"../../etc/\x1b]0;owned\x07\x1b[2J", 200, "../../etc/\\x1B]0;owned\\x07\\x1B[2J"},
      {"root:*:20228:\n", 200, "root:*:20228:\\x0A"},
      {std::string("\xc3\xb6") + "stenby", 200, "\\xC3\\xB6stenby"},
      {"abcdef", 6, "abcdef"},  // exactly the limit: nothing cut
      {"abcdefg", 6, "abcdef..."},
      // The limit counts the bytes given, not their escaped form.
      {std::string(200, '\x1b'), 200,
       [] {
         // 200 bytes in become 800 characters out, with no dots, because the input just meets the
         // limit.
         std::string s;
         for (int i = 0; i < 200; ++i) s += "\\x1B";
         return s;
       }()},
      {std::string(262144, '\0'), 200,
       [] {
         // Of 262144 zero bytes the first 200 are shown, then the dots.
         std::string s;
         for (int i = 0; i < 200; ++i) s += "\\x00";
         return s + "...";
       }()},
  };
  for (const Case& c : cases) {
    // The label is shortened, as one input is 262144 bytes long.
    EXPECT_EQ(OutsideText(c.in, c.limit), c.shown) << c.in.substr(0, 20);
  }
}

}  // namespace
}  // namespace zvl
