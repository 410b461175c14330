#include "zvldata/nodelist/countries.h"

#include <array>
#include <functional>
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

// No country's name is longer: a longer text is none, and is not folded.
constexpr size_t kLongestName = 48;

// How names are compared: '_' and blanks alike, letter case ignored. The
// folded text goes into `buffer`; empty when it would not fit.
std::string_view Folded(std::string_view text, std::array<char, kLongestName>& buffer) {
  if (text.size() > buffer.size()) return {};
  for (size_t i = 0; i < text.size(); ++i) {
    buffer[i] = text[i] == '_' ? ' ' : zvl::UpperCp437(text[i]);
  }
  return std::string_view(buffer.data(), text.size());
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
  std::unordered_map<std::string, Named, ViewHash, std::equal_to<>> names;
};

const Index& TheIndex() {
  static const Index index = [] {
    Index made;
    const auto add = [&](std::string_view text, std::string_view alpha3, bool iso) {
      if (text.empty()) return;
      if (IsCode(text)) {
        made.codes.emplace(text, Named{alpha3, iso});
      } else if (const std::optional<std::string> cp437 = Cp437Of(text)) {
        std::array<char, kLongestName> buffer{};
        const std::string_view folded = Folded(*cp437, buffer);
        if (!folded.empty()) made.names.emplace(std::string(folded), Named{alpha3, iso});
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

// The country `words` name, as a code or as a name.
struct Found {
  Named named;
  bool byName;
};
std::optional<Found> Lookup(std::string_view words, Capitals capitals) {
  if (words.empty() || words.size() > kLongestName) return std::nullopt;
  std::array<char, kLongestName> buffer{};
  const std::string_view folded = Folded(words, buffer);
  const Index& index = TheIndex();
  const std::string_view code = capitals == Capitals::kRequired ? words : folded;
  if (IsCode(code)) {
    if (const auto it = index.codes.find(code); it != index.codes.end()) {
      return Found{it->second, false};
    }
  }
  if (const auto it = index.names.find(folded); it != index.names.end()) {
    return Found{it->second, true};
  }
  return std::nullopt;
}

}  // namespace

std::span<const CountryAlias> CountryAliases() { return kAliases; }

std::optional<std::string_view> CountryNamed(std::string_view words, Forms forms,
                                             Capitals capitals) {
  const std::optional<Found> found = Lookup(words, capitals);
  if (!found || (forms == Forms::kIso && !found->named.iso)) return std::nullopt;
  return found->named.alpha3;
}

bool IsCountryName(std::string_view words) {
  const std::optional<Found> found = Lookup(words, Capitals::kRequired);
  return found && found->byName;
}

}  // namespace zvldata
