#include "zvldata/nodelist/location.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "directory/key_case.h"
#include "zvldata/base/text.h"
#include "zvldata/nodelist/countries.h"

namespace zvldata {
namespace {

// A state of the United States (DC among them) or a province or territory
// of Canada: its code and its name.
struct Region {
  std::string_view code;
  std::string_view name;
  bool canadian;
};

// clang-format off
constexpr auto kRegions = std::to_array<Region>({
    {"AL", "Alabama", false}, {"AK", "Alaska", false}, {"AZ", "Arizona", false},
    {"AR", "Arkansas", false}, {"CA", "California", false}, {"CO", "Colorado", false},
    {"CT", "Connecticut", false}, {"DE", "Delaware", false}, {"FL", "Florida", false},
    {"GA", "Georgia", false}, {"HI", "Hawaii", false}, {"ID", "Idaho", false},
    {"IL", "Illinois", false}, {"IN", "Indiana", false}, {"IA", "Iowa", false},
    {"KS", "Kansas", false}, {"KY", "Kentucky", false}, {"LA", "Louisiana", false},
    {"ME", "Maine", false}, {"MD", "Maryland", false}, {"MA", "Massachusetts", false},
    {"MI", "Michigan", false}, {"MN", "Minnesota", false}, {"MS", "Mississippi", false},
    {"MO", "Missouri", false}, {"MT", "Montana", false}, {"NE", "Nebraska", false},
    {"NV", "Nevada", false}, {"NH", "New Hampshire", false}, {"NJ", "New Jersey", false},
    {"NM", "New Mexico", false}, {"NY", "New York", false}, {"NC", "North Carolina", false},
    {"ND", "North Dakota", false}, {"OH", "Ohio", false}, {"OK", "Oklahoma", false},
    {"OR", "Oregon", false}, {"PA", "Pennsylvania", false}, {"RI", "Rhode Island", false},
    {"SC", "South Carolina", false}, {"SD", "South Dakota", false}, {"TN", "Tennessee", false},
    {"TX", "Texas", false}, {"UT", "Utah", false}, {"VT", "Vermont", false},
    {"VA", "Virginia", false}, {"WA", "Washington", false}, {"WV", "West Virginia", false},
    {"WI", "Wisconsin", false}, {"WY", "Wyoming", false}, {"DC", "District of Columbia", false},
    {"AB", "Alberta", true}, {"BC", "British Columbia", true}, {"MB", "Manitoba", true},
    {"NB", "New Brunswick", true}, {"NL", "Newfoundland and Labrador", true},
    {"NL", "Newfoundland", true}, {"NS", "Nova Scotia", true},
    {"NT", "Northwest Territories", true}, {"NU", "Nunavut", true}, {"ON", "Ontario", true},
    {"PE", "Prince Edward Island", true}, {"QC", "Quebec", true}, {"QC", "Qu\x82" "bec", true},
    {"SK", "Saskatchewan", true}, {"YT", "Yukon", true},
});
// clang-format on

// The most parts a country's or region's name takes ("South Georgia and
// the South Sandwich Islands").
constexpr size_t kMostParts = 7;

// Parts `from` to `to` of the location, with the '_'s between them.
std::string_view Span(std::string_view location, const std::vector<std::string_view>& parts,
                      size_t from, size_t to) {
  if (from >= to) return {};
  const size_t begin = static_cast<size_t>(parts[from].data() - location.data());
  const size_t end =
      static_cast<size_t>(parts[to - 1].data() - location.data()) + parts[to - 1].size();
  return location.substr(begin, end - begin);
}

// The region `words` names, by code or name in any letter case ('_' for
// a blank): looked up, folded, among every region's code and name.
std::optional<Region> RegionNamed(std::string_view words) {
  constexpr size_t kLongest = 32;  // "Newfoundland and Labrador" and room
  static const std::unordered_map<std::string, size_t, ViewHash, std::equal_to<>> regions = [] {
    std::unordered_map<std::string, size_t, ViewHash, std::equal_to<>> made;
    for (size_t i = 0; i < kRegions.size(); ++i) {
      made.emplace(zvl::UpperCaseCp437(kRegions[i].code), i);
      made.emplace(zvl::UpperCaseCp437(kRegions[i].name), i);
    }
    return made;
  }();
  if (words.size() > kLongest) return std::nullopt;
  std::array<char, kLongest> folded{};
  for (size_t i = 0; i < words.size(); ++i) {
    folded[i] = words[i] == '_' ? ' ' : zvl::UpperCp437(words[i]);
  }
  const auto it = regions.find(std::string_view(folded.data(), words.size()));
  if (it == regions.end()) return std::nullopt;
  return kRegions[it->second];
}

// Where a location ends in a region with something before it: the
// region, and how many parts its name took.
struct EndingRegion {
  Region region;
  size_t parts;
};
std::optional<EndingRegion> RegionAtEnd(std::string_view location,
                                        const std::vector<std::string_view>& parts, size_t end) {
  for (size_t n = std::min(end > 0 ? end - 1 : 0, size_t{4}); n >= 1; --n) {
    if (Span(location, parts, 0, end - n).empty()) continue;  // no city before it
    if (const std::optional<Region> r = RegionNamed(Span(location, parts, end - n, end))) {
      return EndingRegion{*r, n};
    }
  }
  return std::nullopt;
}

// The country a location ends in, and where the rest ends once the
// country, named again before it ("Vancouver_Canada_CAN", "Oshawa_CA_CAN"
// by ISO's codes or names), is taken off too.
struct EndingCountry {
  std::string_view alpha3;
  size_t end;              // parts before it
  std::string_view named;  // the first of its names, as the location writes it
};
std::optional<EndingCountry> CountryAtEnd(std::string_view location,
                                          const std::vector<std::string_view>& parts,
                                          bool anyCase) {
  const auto country = [&](size_t from, size_t to, Forms forms) {
    return CountryNamed(Span(location, parts, from, to), forms,
                        anyCase ? Capitals::kAnyCase : Capitals::kRequired);
  };
  const size_t count = parts.size();
  for (size_t n = std::min(count, kMostParts); n >= 1; --n) {
    const std::optional<std::string_view> alpha3 = country(count - n, count, Forms::kAll);
    if (!alpha3) continue;
    EndingCountry found{*alpha3, count - n, Span(location, parts, count - n, count)};
    for (bool again = true; again && found.end > 0;) {
      again = false;
      for (size_t m = std::min(found.end, kMostParts); m >= 1; --m) {
        if (country(found.end - m, found.end, Forms::kIso) == found.alpha3) {
          found.named = Span(location, parts, found.end - m, found.end);
          found.end -= m;
          again = true;
          break;
        }
      }
    }
    return found;
  }
  return std::nullopt;
}

}  // namespace

Filing FilingOf(const std::string& location, long zone, const std::vector<long>& naZones) {
  const std::vector<std::string_view> parts = SplitAt(location, '_');
  const size_t count = parts.size();
  const auto city = [&](size_t to) { return std::string(Span(location, parts, 0, to)); };

  // A state before "US" or "USA", a province before "CA" or "CAN" (in any
  // letter case), or before the country's name, in any zone.
  if (const std::optional<EndingCountry> c = CountryAtEnd(location, parts, true);
      c && (c->alpha3 == "USA" || c->alpha3 == "CAN")) {
    const std::optional<EndingRegion> r = RegionAtEnd(location, parts, c->end);
    if (r && r->region.canadian == (c->alpha3 == "CAN")) {
      return {std::string(r->region.code), city(c->end - r->parts)};
    }
  }

  // A state or province last: in a North American zone, or where its code
  // or name is no country's too (Berlin_DE is Germany elsewhere).
  const bool northAmerican = naZones.empty()
                                 ? zone == 1
                                 : std::find(naZones.begin(), naZones.end(), zone) != naZones.end();
  if (const std::optional<EndingRegion> r = RegionAtEnd(location, parts, count)) {
    const std::string_view words = Span(location, parts, count - r->parts, count);
    if (northAmerican || !CountryNamed(words, Forms::kAll, Capitals::kAnyCase)) {
      return {std::string(r->region.code), city(count - r->parts)};
    }
  }

  // A country last: its alpha-3 code, the rest the city. A location that
  // is a country's name alone is its own city; a code alone is no place.
  if (const std::optional<EndingCountry> c = CountryAtEnd(location, parts, false)) {
    if (!city(c->end).empty()) return {std::string(c->alpha3), city(c->end)};
    if (c->end == 0 && IsCountryName(c->named)) {
      return {std::string(c->alpha3), std::string(c->named)};
    }
  }
  return {"ZZ", location};
}

}  // namespace zvldata
