#pragma once

#include <string>
#include <vector>

namespace zvldata {

// Where an entry is filed: its state (a North American state's or
// province's code, a country's ISO 3166 alpha-3 code, or "ZZ" where the
// location names neither) and city.
struct Filing {
  std::string state;
  std::string city;  // as the list writes it, '_' and all
};

// Reads a location's last parts, in this order:
// - "City_ST_US" (or _USA, _United_States, any letter case) for a state,
//   "City_PR_CA" (or _CAN, _Canada) for a province, the state or province
//   by its code or its name ("Toronto_Ontario_Canada"), in any zone;
// - "City_ST" by code or name: a state or province in a North American
//   zone (`naZones`, or zone 1 when it is empty), elsewhere only where it
//   is no country's too (Berlin_DE is Germany);
// - a country last (countries.h): its alpha-3 code, the rest the city, a
//   country named twice once ("Vancouver_Canada_CAN"); a country's name
//   alone ("Sweden") is its own city, a code alone no place;
// - anything else is "ZZ", the whole location the city.
Filing FilingOf(const std::string& location, long zone, const std::vector<long>& naZones);

}  // namespace zvldata
