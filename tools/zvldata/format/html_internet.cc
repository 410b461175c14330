/*
 * Writes a list's internet addresses as two pieces of JSON for the web page: a search option
 * holding record numbers sorted by host, and the links of each record in record order. Both take
 * the same vector, whose entry k belongs to record k + 1, and both return an empty string when no
 * entry has an address, so the page data gains neither piece.
 */
#include "zvldata/format/html_internet.h"

#include <algorithm>
#include <string_view>

#include "zvldata/format/html_view.h"

namespace zvldata {
namespace {

bool Any(const std::vector<zvl::InternetAddress>& addresses) {
  return std::any_of(addresses.begin(), addresses.end(),
                     [](const zvl::InternetAddress& a) { return !a.empty(); });
}

// Changes A to Z only, byte by byte, so the result does not depend on the locale.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

std::string Numbers(const std::vector<int>& numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i)
    out += (i > 0 ? "," : "") + std::to_string(numbers[i]);
  return out;
}

}  // namespace

std::string InternetOptionJson(const std::vector<zvl::InternetAddress>& addresses) {
  if (!Any(addresses)) return {};
  // The records with an address by the host a caller would use, letter
  // case ignored as DNS ignores it; those without after them, for a search
  // only (none matches one).
  std::vector<std::pair<std::string, int>> hosts;
  // Hosts B.org, none, a.org and b.org for records 1 to 4 give the order 3, 1, 4 and the rest 2.
  std::vector<int> rest;
  for (size_t k = 0; k < addresses.size(); ++k) {
    const int number = static_cast<int>(k) + 1;
    if (addresses[k].empty()) {
      rest.push_back(number);
    } else {
      hosts.emplace_back(LowerAscii(zvl::ShownHost(addresses[k])), number);
    }
  }
  // Stable, so records that share a host stay in record number order.
  std::stable_sort(hosts.begin(), hosts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> order;
  order.reserve(hosts.size());
  for (const auto& h : hosts) order.push_back(h.second);
  return ",{\"by\":\"internet\",\"name\":\"Internet Address\",\"pick\":\"Internet Host\","
         "\"field\":-1,\"width\":" +
         std::to_string(zvl::kMaxHostLength) +
         ",\"keyCase\":\"compare\",\"phone\":false,\"internet\":true,\"order\":[" + Numbers(order) +
         "],\"rest\":[" + Numbers(rest) + "]}";
}

std::string InternetRecordsJson(const std::vector<zvl::InternetAddress>& addresses) {
  if (!Any(addresses)) return {};
  std::string json = ",\"internet\":[";
  for (size_t k = 0; k < addresses.size(); ++k) {
    const zvl::InternetAddress& address = addresses[k];
    json += k > 0 ? "," : "";
    if (address.empty()) {
      // The null holds the record's place; leaving it out would shift every later record's links
      // to the wrong number.
      json += "null";
      continue;
    }
    // The link a caller would use is recognised below by its address in memory, so the loop must
    // take each link by reference: a copy would never match. If there is no such link, each one
    // gets "call" false.
    const zvl::InternetLink* caller = zvl::CallerLink(address);
    json += std::string("{\"mo\":") + (address.mailOnly ? "true" : "false") + ",\"links\":[";
    for (size_t i = 0; i < address.links.size(); ++i) {
      const zvl::InternetLink& link = address.links[i];
      json += (i > 0 ? ",{" : "{") + std::string("\"label\":") +
              JsonString(zvl::InfoOf(link.protocol).label) + ",\"host\":" + JsonString(link.host) +
              ",\"port\":" + std::to_string(link.port) +
              ",\"call\":" + (&link == caller ? "true" : "false") + "}";
    }
    json += "]}";
  }
  return json + "]";
}

}  // namespace zvldata
