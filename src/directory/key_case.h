#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zvl {

// What each byte becomes before a compare.
using Fold = std::array<unsigned char, 256>;

// Upper case in CP437: a to z, and the accented letters whose capital the
// code page has (ç ü é ä å æ ö ñ). Letters without a capital in CP437 (â,
// à, ê, ...) and every other byte stay as they are. A search folds with it,
// and an index sorts by it.
inline constexpr Fold kCp437Upper = [] {
  Fold table{};
  for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b)
    table[static_cast<size_t>(b)] = static_cast<unsigned char>(b - 'a' + 'A');
  // Small letter, capital letter.
  constexpr std::array<std::array<unsigned char, 2>, 8> kPairs = {{
      {0x87, 0x80},  // ç Ç
      {0x81, 0x9A},  // ü Ü
      {0x82, 0x90},  // é É
      {0x84, 0x8E},  // ä Ä
      {0x86, 0x8F},  // å Å
      {0x91, 0x92},  // æ Æ
      {0x94, 0x99},  // ö Ö
      {0xA4, 0xA5},  // ñ Ñ
  }};
  for (const auto& pair : kPairs) table[pair[0]] = pair[1];
  return table;
}();

// Every byte as it stands.
inline constexpr Fold kAsStored = [] {
  Fold table{};
  for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
  return table;
}();

inline char UpperCp437(char c) {
  return static_cast<char>(kCp437Upper[static_cast<unsigned char>(c)]);
}

// The text with every byte upper-cased as above.
std::string UpperCaseCp437(std::string_view text);

// How a search by an order prepares the typed text and the fields it tests.
enum class KeyCase {
  UpperKey,         // key and fields upper-cased; the key is shown upper-cased
  UpperForCompare,  // key and fields upper-cased; the key is shown as typed
  AsTyped,          // key and fields as they stand
};

// The key as the search keeps and shows it.
std::string ShownKey(KeyCase keyCase, std::string_view typed);
// The key the fields are compared with.
std::string CompareKey(KeyCase keyCase, std::string_view typed);
// What each byte of a field becomes before the compare.
constexpr const Fold& FieldFold(KeyCase keyCase) {
  return keyCase == KeyCase::AsTyped ? kAsStored : kCp437Upper;
}

}  // namespace zvl
