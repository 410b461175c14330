#include "zvldata/nodelist/countries.h"

#include <string>
#include <unordered_map>

#include "directory/key_case.h"
#include "kit/cp437.h"
#include "zvldata/base/text.h"

namespace zvldata {
namespace {

// clang-format off
constexpr CountryAlias kAliases[] = {
    // Codes lists write that ISO does not have: the United Kingdom's own
    // and sporting codes, dotted forms.
    {"UK", "GBR"}, {"U.K.", "GBR"}, {"ENG", "GBR"}, {"GER", "DEU"}, {"U.S.A.", "USA"},
    {"U.S.", "USA"}, {"UAE", "ARE"}, {"RSA", "ZAF"}, {"NED", "NLD"}, {"HOL", "NLD"},
    {"SUI", "CHE"}, {"DEN", "DNK"}, {"POR", "PRT"}, {"GRE", "GRC"}, {"CRO", "HRV"},
    // Names in English and in the country's own language.
    {"England", "GBR"}, {"Scotland", "GBR"}, {"Wales", "GBR"}, {"Northern Ireland", "GBR"},
    {"Great Britain", "GBR"}, {"Britain", "GBR"}, {"Holland", "NLD"}, {"The Netherlands", "NLD"},
    {"Nederland", "NLD"}, {"Deutschland", "DEU"}, {"Russia", "RUS"}, {"Czech Republic", "CZE"},
    {"Turkey", "TUR"}, {"Ivory Coast", "CIV"}, {"Cote d'Ivoire", "CIV"}, {"Curacao", "CUW"},
    {"Reunion", "REU"}, {"Macedonia", "MKD"}, {"Korea", "KOR"}, {"Vatican", "VAT"},
    {"Palestine", "PSE"}, {"Bosnia", "BIH"}, {"Brasil", "BRA"}, {"Espana", "ESP"},
    {"Espa\xC3\xB1" "a", "ESP"}, {"Italia", "ITA"}, {"Sverige", "SWE"}, {"Norge", "NOR"},
    {"Suomi", "FIN"}, {"Danmark", "DNK"}, {"Schweiz", "CHE"}, {"Suisse", "CHE"},
    {"Osterreich", "AUT"}, {"\xC3\x96" "sterreich", "AUT"}, {"Belgique", "BEL"},
    {"Polska", "POL"}, {"Eire", "IRL"}, {"Republic of Ireland", "IRL"},
    {"United States of America", "USA"},
};
// clang-format on

// UTF-8 text as CP437 bytes; nothing when a character has no CP437 form.
std::optional<std::string> Cp437Of(std::string_view utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    char32_t ch = 0;
    const size_t n = Utf8Sequence(utf8.substr(at), ch);
    const int b = n == 0 ? -1 : zvl::UnicodeToCp437(ch);
    if (b < 0) return std::nullopt;
    out += static_cast<char>(b);
    at += n;
  }
  return out;
}

// How names are compared: '_' and blanks alike, letter case ignored.
std::string Folded(std::string_view text) {
  std::string folded = zvl::UpperCaseCp437(text);
  for (char& c : folded) {
    if (c == '_') c = ' ';
  }
  return folded;
}

bool IsCode(std::string_view words) {
  if (words.empty()) return false;
  for (const char c : words) {
    if (!(c >= 'A' && c <= 'Z') && c != '.') return false;
  }
  return true;
}

// Every code and every name, folded, with its country; made once.
struct Named {
  std::string_view alpha3;
  bool iso;  // an ISO code or name, not an alias
};
struct Index {
  std::unordered_map<std::string_view, Named> codes;
  std::unordered_map<std::string, Named> names;
};

const Index& TheIndex() {
  static const Index index = [] {
    Index made;
    const auto add = [&](std::string_view text, std::string_view alpha3, bool iso) {
      if (text.empty()) return;
      if (IsCode(text)) {
        made.codes.emplace(text, Named{alpha3, iso});
      } else if (const std::optional<std::string> cp437 = Cp437Of(text)) {
        made.names.emplace(Folded(*cp437), Named{alpha3, iso});
      }
    };
    for (const IsoCountry& c : IsoCountries()) {
      add(c.alpha3, c.alpha3, true);
      add(c.alpha2, c.alpha3, true);
      add(c.name, c.alpha3, true);
      add(c.commonName, c.alpha3, true);
    }
    for (const CountryAlias& a : kAliases) add(a.text, a.alpha3, false);
    return made;
  }();
  return index;
}

std::optional<Named> NameNamed(std::string_view words) {
  const auto& names = TheIndex().names;
  const auto it = names.find(Folded(words));
  if (it == names.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::span<const CountryAlias> CountryAliases() { return kAliases; }

std::optional<std::string_view> CountryNamed(std::string_view words, Forms forms) {
  std::optional<Named> named;
  if (IsCode(words)) {
    const auto& codes = TheIndex().codes;
    if (const auto it = codes.find(words); it != codes.end()) named = it->second;
  }
  if (!named) named = NameNamed(words);
  if (!named || (forms == Forms::kIso && !named->iso)) return std::nullopt;
  return named->alpha3;
}

bool IsCountryName(std::string_view words) { return NameNamed(words).has_value(); }

}  // namespace zvldata
