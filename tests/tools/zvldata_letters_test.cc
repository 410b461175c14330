// The letters an import stores for characters CP437 lacks, and the states
// and provinces it files entries under: every row of both tables, written
// out here on their own so a shifted or dropped row shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/cp437.h"
#include "zvldata/nodelist/charset.h"
#include "zvldata/nodelist/location.h"

namespace zvldata {
namespace {

std::string Utf8Of(char32_t ch) {
  std::string out;
  zvl::AppendUtf8(out, ch);
  return out;
}

// Each letter of U+00C0 to U+017F that CP437 lacks, under the letter it
// becomes; the typographic marks beside them.
const struct {
  char becomes;
  std::u32string from;
} kNearest[] = {
    {'A', U"\u00C0\u00C1\u00C2\u00C3\u0100\u0102\u0104"},
    {'a', U"\u00E3\u0101\u0103\u0105"},
    {'C', U"\u0106\u0108\u010A\u010C"},
    {'c', U"\u0107\u0109\u010B\u010D"},
    {'D', U"\u00D0\u010E\u0110"},
    {'d', U"\u00F0\u010F\u0111"},
    {'E', U"\u00C8\u00CA\u00CB\u0112\u0114\u0116\u0118\u011A"},
    {'e', U"\u0113\u0115\u0117\u0119\u011B"},
    {'G', U"\u011C\u011E\u0120\u0122"},
    {'g', U"\u011D\u011F\u0121\u0123"},
    {'H', U"\u0124\u0126"},
    {'h', U"\u0125\u0127"},
    {'I', U"\u00CC\u00CD\u00CE\u00CF\u0128\u012A\u012C\u012E\u0130\u0132"},
    {'i', U"\u0129\u012B\u012D\u012F\u0131\u0133"},
    {'J', U"\u0134"},
    {'j', U"\u0135"},
    {'K', U"\u0136"},
    {'k', U"\u0137\u0138"},
    {'L', U"\u0139\u013B\u013D\u013F\u0141"},
    {'l', U"\u013A\u013C\u013E\u0140\u0142"},
    {'N', U"\u0143\u0145\u0147\u014A"},
    {'n', U"\u0144\u0146\u0148\u0149\u014B"},
    {'O', U"\u00D2\u00D3\u00D4\u00D5\u00D8\u014C\u014E\u0150\u0152"},
    {'o', U"\u00F5\u00F8\u014D\u014F\u0151\u0153"},
    {'R', U"\u0154\u0156\u0158"},
    {'r', U"\u0155\u0157\u0159"},
    {'S', U"\u015A\u015C\u015E\u0160"},
    {'s', U"\u015B\u015D\u015F\u0161\u017F"},
    {'T', U"\u0162\u0164\u0166"},
    {'t', U"\u0163\u0165\u0167"},
    {'U', U"\u00D9\u00DA\u00DB\u0168\u016A\u016C\u016E\u0170\u0172"},
    {'u', U"\u0169\u016B\u016D\u016F\u0171\u0173"},
    {'W', U"\u0174"},
    {'w', U"\u0175"},
    {'Y', U"\u00DD\u0176\u0178"},
    {'y', U"\u00FD\u0177"},
    {'Z', U"\u0179\u017B\u017D"},
    {'z', U"\u017A\u017C\u017E"},
    {'x', U"\u00D7"},
    {'?', U"\u00DE\u00FE"},  // thorn has no near letter
    {'\'', U"\u02BC\u2018\u2019\u201B"},
    {',', U"\u201A"},
    {'"', U"\u201C\u201D\u201E"},
    {'-', U"\u2010\u2011\u2012\u2013\u2014"},
    // Just past each range above, and far from all of them.
    {'?', U"\u0180\u02BB\u02BD\u200F\u2015\u2017\u201F\u4E2D"},
};

// The letters of U+00C0 to U+00FF that CP437 has, with their bytes.
const std::map<char32_t, unsigned char> kKept = {
    {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC6, 0x92}, {0xC7, 0x80}, {0xC9, 0x90}, {0xD1, 0xA5},
    {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83},
    {0xE4, 0x84}, {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87}, {0xE8, 0x8A}, {0xE9, 0x82},
    {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D}, {0xED, 0xA1}, {0xEE, 0x8C}, {0xEF, 0x8B},
    {0xF1, 0xA4}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF7, 0xF6},
    {0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81}, {0xFF, 0x98}};

// The field as import stores it, read as UTF-8 and, where one byte can
// carry the character, as Latin-1.
void ExpectStored(char32_t ch, const std::string& stored, int replaced) {
  const std::string what = "U+" + std::to_string(static_cast<unsigned>(ch));
  for (const Charset charset : {Charset::Auto, Charset::Utf8, Charset::Latin1}) {
    if (charset == Charset::Latin1 && ch > 0xFF) continue;
    const std::string raw =
        charset == Charset::Latin1 ? std::string(1, static_cast<char>(ch)) : "[" + Utf8Of(ch) + "]";
    const std::string want = charset == Charset::Latin1 ? stored : "[" + stored + "]";
    int count = 0;
    EXPECT_EQ(ListTextToCp437(raw, charset, count), want) << what;
    EXPECT_EQ(count, replaced) << what;
  }
}

TEST(NearestLetter, EveryLatinLetterAndMark) {
  std::map<char32_t, int> seen;
  for (const auto& row : kNearest) {
    for (const char32_t ch : row.from) {
      ++seen[ch];
      ExpectStored(ch, std::string(1, row.becomes), 1);
    }
  }
  for (const auto& [ch, byte] : kKept) {
    ++seen[ch];
    EXPECT_EQ(zvl::UnicodeToCp437(ch), byte) << "U+" << static_cast<unsigned>(ch);
    ExpectStored(ch, std::string(1, static_cast<char>(byte)), 0);
  }
  // The tables above leave no letter of the range out, and name none twice.
  for (char32_t ch = 0xC0; ch <= 0x17F; ++ch) {
    EXPECT_EQ(seen[ch], 1) << "U+" << static_cast<unsigned>(ch);
  }
}

// A UTF-8 surrogate (ED A0..BF xx) is a character no list may hold: one
// letter replaced, not three stray bytes. Outside UTF-8 its bytes are CP437.
TEST(NearestLetter, ASurrogateIsOneLetter) {
  const struct {
    Charset charset;
    std::string raw, stored;
    int replaced;
  } cases[] = {
      {Charset::Utf8,
       "A\xED\xA0\x80"
       "B",
       "A?B", 1},
      {Charset::Utf8,
       "A\xED\xBF\xBF"
       "B",
       "A?B", 1},
      {Charset::Utf8, "\xED\xA0\xBD\xED\xB8\x80", "??", 2},  // a pair, CESU-8 style
      {Charset::Utf8,
       "A\xED\xA0"
       "B",
       "A??B", 2},                              // cut short: two stray bytes
      {Charset::Utf8, "\xED\x9F\xBF", "?", 1},  // U+D7FF: a letter CP437 lacks
      {Charset::Auto, "A\xED\xA0\x80", "A\xED\xA0\x80", 0},
  };
  for (const auto& c : cases) {
    int count = 0;
    EXPECT_EQ(ListTextToCp437(c.raw, c.charset, count), c.stored) << c.raw;
    EXPECT_EQ(count, c.replaced) << c.raw;
  }
}

enum Kind { State, Province };

// The 50 states and DC, the 13 provinces and territories, and the country
// (ISO 3166) whose code each also is, if any.
const struct {
  const char* code;
  Kind kind;
  const char* country;  // alpha-3; empty when the code is no country's
} kCodes[] = {
    {"AL", State, "ALB"},    {"AK", State, ""},    {"AZ", State, "AZE"},    {"AR", State, "ARG"},
    {"CA", State, "CAN"},    {"CO", State, "COL"}, {"CT", State, ""},       {"DE", State, "DEU"},
    {"DC", State, ""},       {"FL", State, ""},    {"GA", State, "GAB"},    {"HI", State, ""},
    {"ID", State, "IDN"},    {"IL", State, "ISR"}, {"IN", State, "IND"},    {"IA", State, ""},
    {"KS", State, ""},       {"KY", State, "CYM"}, {"LA", State, "LAO"},    {"ME", State, "MNE"},
    {"MD", State, "MDA"},    {"MA", State, "MAR"}, {"MI", State, ""},       {"MN", State, "MNG"},
    {"MS", State, "MSR"},    {"MO", State, "MAC"}, {"MT", State, "MLT"},    {"NE", State, "NER"},
    {"NV", State, ""},       {"NH", State, ""},    {"NJ", State, ""},       {"NM", State, ""},
    {"NY", State, ""},       {"NC", State, "NCL"}, {"ND", State, ""},       {"OH", State, ""},
    {"OK", State, ""},       {"OR", State, ""},    {"PA", State, "PAN"},    {"RI", State, ""},
    {"SC", State, "SYC"},    {"SD", State, "SDN"}, {"TN", State, "TUN"},    {"TX", State, ""},
    {"UT", State, ""},       {"VT", State, ""},    {"VA", State, "VAT"},    {"WA", State, ""},
    {"WV", State, ""},       {"WI", State, ""},    {"WY", State, ""},       {"AB", Province, ""},
    {"BC", Province, ""},    {"MB", Province, ""}, {"NB", Province, ""},    {"NL", Province, "NLD"},
    {"NS", Province, ""},    {"NT", Province, ""}, {"NU", Province, "NIU"}, {"ON", Province, ""},
    {"PE", Province, "PER"}, {"QC", Province, ""}, {"SK", Province, "SVK"}, {"YT", Province, "MYT"},
};

std::string Filed(const std::string& location, long zone, const std::vector<long>& naZones = {}) {
  const Filing p = FilingOf(location, zone, naZones);
  return p.state + "|" + p.city;
}

TEST(StateOfALocation, EveryStateAndProvince) {
  for (const auto& c : kCodes) {
    const std::string code = c.code;
    std::string lower = code;
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    const std::string here = code + "|Green_Bay";
    const bool alsoCountry = *c.country != '\0';
    const std::string abroad = std::string(c.country) + "|Green_Bay";
    EXPECT_EQ(Filed("Green_Bay_" + code, 1), here);
    EXPECT_EQ(Filed("Green_Bay_" + lower, 1), code + "|Green_Bay");
    // Outside North America a code that is also a country's is that country.
    EXPECT_EQ(Filed("Green_Bay_" + code, 2), alsoCountry ? abroad : here);
    EXPECT_EQ(Filed("Green_Bay_" + code, 1, {3}), alsoCountry ? abroad : here);
    EXPECT_EQ(Filed("Green_Bay_" + code, 3, {3}), here);
    // A country suffix takes only its own country's codes, in any zone;
    // another's stays in the city of that country.
    const std::string us = "Green_Bay_" + code + "_US", ca = "Green_Bay_" + code + "_CA";
    EXPECT_EQ(Filed(us, 2), c.kind == State ? here : "USA|Green_Bay_" + code);
    // (CA before CA is Canada named twice, once too many.)
    EXPECT_EQ(Filed(ca, 2), c.kind == Province ? here
                            : code == "CA"     ? "CAN|Green_Bay"
                                               : "CAN|Green_Bay_" + code);
  }
}

TEST(StateOfALocation, ACodeAloneIsNoPlace) {
  const struct {
    const char* location;
    const char* filed;
  } cases[] = {
      {"_TX", "ZZ|_TX"},  // no city before the state
      {"TX", "ZZ|TX"},    // a one-word location
      // Nor before state and country: the country's, the state its city.
      {"_TX_US", "USA|_TX"},
      {"TX_US", "USA|TX"},
      {"_ON_Canada", "CAN|_ON"},
      {"Waco_TX_", "ZZ|Waco_TX_"},
      {"Waco__TX", "TX|Waco_"},
      {"San_Juan_PR", "PRI|San_Juan"},  // no state, no province: Puerto Rico's own code
      {"Guam_GU_US", "USA|Guam_GU"},
      {"Waco_TXX", "ZZ|Waco_TXX"},
      {"_NZL", "ZZ|_NZL"},  // no city before the country
  };
  for (const auto& c : cases) EXPECT_EQ(Filed(c.location, 1), c.filed) << c.location;
}

}  // namespace
}  // namespace zvldata
