#pragma once

#include <string>
#include <vector>

namespace zvldata {

// Where an entry is filed: its state (or "ZZ", another country) and city.
struct Filing {
  std::string state;
  std::string city;  // as the list writes it, '_' and all
};

// Reads a location's last parts. "City_ST" gives the state or province ST;
// so do "City_ST_US" (or _USA, _United_States) for a state and
// "City_PR_CA" (or _CAN, _Canada) for a province. A lone ST that is also a
// country code (NL, DE, ...) is a state only in a North American zone:
// `naZones`, or zone 1 when it is empty. Anything else is "ZZ", the whole
// location the city.
Filing FilingOf(const std::string& location, long zone, const std::vector<long>& naZones);

}  // namespace zvldata
