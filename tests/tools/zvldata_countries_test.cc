// The country table import files locations by: the one generated from
// Debian's iso-codes is that data, and the aliases written by hand beside
// it neither hide an ISO code or name nor name a country ISO lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "zvldata/nodelist/countries.h"

namespace zvldata {
namespace {

constexpr const char* kIsoCodes = "/usr/share/iso-codes/json/iso_3166-1.json";

TEST(CountryTable, IsTheIsoCodesData) {
  if (!std::filesystem::exists(kIsoCodes)) {
    GTEST_SKIP() << kIsoCodes << " is not here (Debian package iso-codes): the generated table "
                 << "is not compared";
  }
  std::ifstream in(kIsoCodes);
  const nlohmann::json data = nlohmann::json::parse(in);
  using Row = std::tuple<std::string, std::string, std::string, std::string>;
  std::set<Row> fromData, fromTable;
  for (const auto& e : data.at("3166-1")) {
    fromData.insert({e.at("alpha_2").get<std::string>(), e.at("alpha_3").get<std::string>(),
                     e.at("name").get<std::string>(), e.value("common_name", std::string())});
  }
  std::string previous;
  for (const IsoCountry& c : IsoCountries()) {
    fromTable.insert({std::string(c.alpha2), std::string(c.alpha3), std::string(c.name),
                      std::string(c.commonName)});
    EXPECT_LT(previous, c.alpha3);  // by alpha-3 code, each once
    previous = c.alpha3;
  }
  EXPECT_EQ(fromTable, fromData) << "regenerate: tools/zvldata/make_country_table.py > "
                                    "tools/zvldata/nodelist/iso_countries.cc";
}

TEST(CountryTable, AliasesHideNoIsoCodeOrName) {
  std::set<std::string> alpha3;
  for (const IsoCountry& c : IsoCountries()) alpha3.insert(std::string(c.alpha3));
  for (const CountryAlias& a : CountryAliases()) {
    EXPECT_EQ(alpha3.count(std::string(a.alpha3)), 1u) << a.text << " names no ISO country";
    EXPECT_EQ(CountryNamed(a.text, Forms::kIso), std::nullopt) << a.text << " is ISO's own";
    // (Import stores CP437: the ASCII ones stand for themselves.)
    if (std::all_of(a.text.begin(), a.text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      EXPECT_EQ(CountryNamed(a.text), a.alpha3) << a.text;
    }
  }
  EXPECT_EQ(CountryNamed("Espa\xA4"
                         "a"),
            "ESP");
  // The codes and names of every country lead to it.
  for (const IsoCountry& c : IsoCountries()) {
    EXPECT_EQ(CountryNamed(c.alpha3), c.alpha3);
    EXPECT_EQ(CountryNamed(c.alpha2), c.alpha3);
    if (!c.commonName.empty()) {
      EXPECT_EQ(CountryNamed(c.commonName), c.alpha3) << c.commonName;
    }
  }
  EXPECT_EQ(CountryNamed("New_Zealand"), "NZL");
  EXPECT_EQ(CountryNamed("new_zealand"), "NZL");
  EXPECT_EQ(CountryNamed("nzl"), std::nullopt);  // a code only in capitals
  EXPECT_EQ(CountryNamed("T\x81rkiye"), "TUR");  // ü in CP437, as import stores it
  EXPECT_EQ(CountryNamed("AnyCountry"), std::nullopt);
}

}  // namespace
}  // namespace zvldata
