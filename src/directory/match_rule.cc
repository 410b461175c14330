/*
 * Picks the FieldMatches template for a rule known only at run time.
 */
#include "directory/match_rule.h"

namespace zvl {
namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

bool MatchesKey(std::string_view field, std::string_view compareKey, MatchRule rule) {
  // Neither call folds the field, so a key "TX" matches "TX   " but not "tx   ".
  if (rule == MatchRule::PhonePrefix) {
    return FieldMatches<MatchRule::PhonePrefix>(Bytes(field), field.size(), Bytes(compareKey),
                                                compareKey.size(), kAsStored);
  }
  return FieldMatches<MatchRule::Prefix>(Bytes(field), field.size(), Bytes(compareKey),
                                         compareKey.size(), kAsStored);
}

}  // namespace zvl
