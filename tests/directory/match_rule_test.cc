/*
 * Checks MatchesKey on blank-padded fields: PhonePrefix may skip an opening parenthesis that only
 * the field or only the key has, while Prefix compares from the first byte as it stands.
 */
#include "directory/match_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/data/fixtures.h"

namespace zvl::testing {
namespace {

TEST(MatchesKeyTest, PhonePrefixIgnoresAParenthesisOnlyOneSideHas) {
  const std::string bracketed = Pad("(555) 010-200", 14);
  const std::string dashed = Pad("555-010-200", 14);
  struct Case {
    const std::string& field;
    std::string_view key;
    bool match;
  };
  // Only the opening parenthesis is forgiven: "(555)" fails on the dashed number because ")" meets
  // "-". A lone "(" matches there, as nothing is left to compare. The 15-byte key fails because
  // the field has 14.
  const Case cases[] = {
      {bracketed, "555", true},
      {bracketed, "(555", true},
      {bracketed, "(555) 0", true},
      {bracketed, "555) 010", true},
      {bracketed, "556", false},
      {bracketed, "(", true},
      {dashed, "555", true},
      {dashed, "(555", true},
      {dashed, "555-0", true},
      {dashed, "(555)", false},
      {dashed, "(", true},
      {dashed, "(556", false},
      {bracketed, bracketed, true},
      {bracketed, "(555) 010-200  ", false},
      // The whole field width without the parenthesis: fewer bytes follow it.
      {bracketed, "555) 010-200  ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesKey(c.field, c.key, MatchRule::PhonePrefix), c.match)
        << "\"" << c.field << "\" against \"" << c.key << "\"";
  }
  // The same pairs that match under PhonePrefix must fail here.
  EXPECT_FALSE(MatchesKey(dashed, "(555", MatchRule::Prefix));
  EXPECT_FALSE(MatchesKey(bracketed, "555", MatchRule::Prefix));
  EXPECT_TRUE(MatchesKey(Pad("9600", 10), "9", MatchRule::Prefix));
  EXPECT_FALSE(MatchesKey(Pad("19200", 10), "9", MatchRule::Prefix));
}

}  // namespace
}  // namespace zvl::testing
