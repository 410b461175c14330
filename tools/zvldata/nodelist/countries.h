#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zvldata {

// One country of ISO 3166-1, as Debian's iso-codes gives it (names in
// UTF-8).
struct IsoCountry {
  std::string_view alpha2;
  std::string_view alpha3;
  std::string_view name;
  std::string_view commonName;  // empty when there is none
};

// Every country, by alpha-3 code (iso_countries.cc, generated).
std::span<const IsoCountry> IsoCountries();

// Other ways lists write a country: the usual mistakes for codes ("UK",
// "GER", "U.S.A.") and common or own names ("England", "Holland",
// "Deutschland"). Written by hand; none is an ISO code or name.
struct CountryAlias {
  std::string_view text;  // a code in capitals, or a name (UTF-8)
  std::string_view alpha3;
};
std::span<const CountryAlias> CountryAliases();

// Which ways of naming a country count: ISO's codes and names alone, or
// the aliases too.
enum class Forms { kIso, kAll };
// Whether a code counts only in capitals, as a country's last word; or in
// any letter case, where a state or province stands before it.
enum class Capitals { kRequired, kAnyCase };

// The alpha-3 code of the country `words` name: a location's last parts,
// '_' between them, CP437. Codes count only as capitals ("NZL", "NZ",
// "UK"), as lists write them, so a town's last word in small letters is
// never taken for one; names in any letter case ("New_Zealand").
std::optional<std::string_view> CountryNamed(std::string_view words, Forms forms = Forms::kAll,
                                             Capitals capitals = Capitals::kRequired);

// Whether `words` is a country's name rather than its code.
bool IsCountryName(std::string_view words);

}  // namespace zvldata
