#pragma once

#include <cstddef>
#include <string_view>

#include "directory/key_case.h"

namespace zvl {

// When a field matches the key of a search by an order.
enum class MatchRule {
  Prefix,       // the field begins with the key
  PhonePrefix,  // as Prefix, ignoring an opening parenthesis only one side has
};

// Whether the `n` bytes at `text`, folded, equal `key` (already folded).
inline bool SameBytes(const unsigned char* text, const unsigned char* key, size_t n,
                      const Fold& fold) {
  for (size_t i = 0; i < n; ++i) {
    if (fold[text[i]] != key[i]) return false;
  }
  return true;
}

// The field of `width` bytes at `field` against the folded key of `len`
// bytes. The parenthesis tests compare the bytes as they are: no fold
// changes "(". Inline, so that a scan of many records tests each in place.
template <MatchRule kRule>
inline bool FieldMatches(const unsigned char* field, size_t width, const unsigned char* key,
                         size_t len, const Fold& fold) {
  if (len == 0) return true;
  if constexpr (kRule == MatchRule::PhonePrefix) {
    const bool fieldParen = width > 0 && field[0] == '(';
    const bool keyParen = key[0] == '(';
    if (fieldParen && !keyParen && len + 1 <= width && SameBytes(field + 1, key, len, fold)) {
      return true;
    }
    if (!fieldParen && keyParen && len - 1 <= width && SameBytes(field, key + 1, len - 1, fold)) {
      return true;
    }
  }
  return len <= width && SameBytes(field, key, len, fold);
}

// Whether `field`, as it stands, matches `compareKey` under `rule`.
bool MatchesKey(std::string_view field, std::string_view compareKey, MatchRule rule);

}  // namespace zvl
