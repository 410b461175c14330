#include "zvldata/nodelist/location.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "zvldata/base/text.h"

namespace zvldata {
namespace {

// The 50 states and DC.
constexpr std::array<std::string_view, 51> kStates = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL",
    "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT",
    "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI",
    "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "DC"};

// The Canadian provinces and territories.
constexpr std::array<std::string_view, 13> kProvinces = {"AB", "BC", "MB", "NB", "NL", "NS", "NT",
                                                         "NU", "ON", "PE", "QC", "SK", "YT"};

// The codes above that are also ISO country codes: Berlin_DE is Germany
// unless the entry is in North America.
constexpr std::array<std::string_view, 31> kAlsoCountries = {
    "AL", "AZ", "AR", "CA", "CO", "DE", "GA", "ID", "IL", "IN", "KY", "LA", "ME", "MD", "MA", "MN",
    "MS", "MO", "MT", "NE", "NC", "PA", "SC", "SD", "TN", "VA", "NL", "NU", "PE", "SK", "YT"};

template <size_t N>
bool In(const std::array<std::string_view, N>& codes, std::string_view code) {
  // The first letter first: most codes differ there, and it spares a memcmp.
  return std::any_of(codes.begin(), codes.end(), [&](std::string_view c) {
    return c.size() == code.size() && !c.empty() && c[0] == code[0] && c == code;
  });
}

struct Country {
  std::string_view suffix;  // upper case, with its '_'
  bool canada;
};

constexpr std::array<Country, 6> kCountries = {{{"_UNITED_STATES", false},
                                                {"_USA", false},
                                                {"_US", false},
                                                {"_CANADA", true},
                                                {"_CAN", true},
                                                {"_CA", true}}};

// "City_ST" split at its last '_' when ST passes `accept`.
template <class Accept>
bool Split(const std::string& text, Accept accept, Filing& place) {
  const size_t last = text.rfind('_');
  if (last == std::string::npos || last == 0) return false;
  const std::string code = UpperAscii(text.substr(last + 1));
  if (!accept(code)) return false;
  place = {code, text.substr(0, last)};
  return true;
}

}  // namespace

Filing FilingOf(const std::string& location, long zone, const std::vector<long>& naZones) {
  const std::string upper = UpperAscii(location);
  Filing place;
  for (const Country& country : kCountries) {
    const std::string_view suffix = country.suffix;
    if (upper.size() <= suffix.size() ||
        upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string rest = location.substr(0, location.size() - suffix.size());
    const auto accept = [&](const std::string& code) {
      return country.canada ? In(kProvinces, code) : In(kStates, code);
    };
    if (Split(rest, accept, place)) return place;
  }
  const bool northAmerican = naZones.empty()
                                 ? zone == 1
                                 : std::find(naZones.begin(), naZones.end(), zone) != naZones.end();
  const auto accept = [&](const std::string& code) {
    if (!In(kStates, code) && !In(kProvinces, code)) return false;
    return northAmerican || !In(kAlsoCountries, code);
  };
  if (Split(location, accept, place)) return place;
  return {"ZZ", location};
}

}  // namespace zvldata
