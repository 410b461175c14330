#pragma once

#include <string>
#include <vector>

#include "directory/internet.h"

namespace zvldata {

// The web page's data for a list's internet addresses (one for each record,
// empty where it has none), to put in the list's part of the page's data:
// ",{...}", the option that lists the records by host and finds them by
// the start of a host name, to go last among the list's options; and
// ",\"internet\":[...]", each record's links (label, host, port, and
// whether a caller may use it) or null. Both empty when no record has an
// address. Every host is one the address file may hold (zvl::IsLinkHost),
// so the page builds links from parts already checked.
std::string InternetOptionJson(const std::vector<zvl::InternetAddress>& addresses);
std::string InternetRecordsJson(const std::vector<zvl::InternetAddress>& addresses);

}  // namespace zvldata
