/*
 * Checks option values before storing them, so a refused value leaves the options unchanged.
 */
#include "zvldata/commands/list_import_options.h"

#include <optional>
#include <string>

#include "zvldata/nodelist/charset.h"

namespace zvldata {

bool TakeZoneOrNet(std::vector<long>& numbers, std::string_view value) {
  // Digits alone, five at most, keep `std::stol` from throwing: "99999" passes, "-1" and "100000"
  // do not.
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != value.npos) {
    return false;
  }
  numbers.push_back(std::stol(std::string(value)));
  return true;
}

bool TakeCharset(ListImportOptions& list, std::string_view value) {
  const std::optional<Charset> charset = CharsetNamed(value);
  if (charset) list.rules.charset = *charset;
  return charset.has_value();
}

}  // namespace zvldata
