/*
 * Reads an entry's flags into an internet address, and later appends those addresses as a last
 * column to the import's CSV text. The column is built in one pass once the nodes are known,
 * pairing rows with nodes by position alone, so both must keep the same order.
 */
#include "zvldata/nodelist/internet_flags.h"

#include <algorithm>
#include <string>

#include "zvldata/base/csv.h"
#include "zvldata/format/internet_text.h"

namespace zvldata {
namespace {

// Fields before the flags: keyword, number, name, location, sysop, phone,
// baud.
constexpr size_t kFlagsFrom = 7;

}  // namespace

zvl::InternetAddress InternetOfEntry(const std::vector<std::string_view>& fields, int line,
                                     Counted<LineNote>& warnings) {
  // An entry of exactly seven fields has no flags; returning here also keeps the iterator below in
  // range.
  if (fields.size() <= kFlagsFrom) return {};
  const std::vector<std::string_view> flags(fields.begin() + kFlagsFrom, fields.end());
  std::vector<std::string> problems;
  zvl::InternetAddress address = ReadInternetFlags(flags, OtherFlags::kPassed, problems);
  for (std::string& problem : problems) warnings.Add({line, problem + "; left out"});
  return address;
}

void AddInternetColumn(NodelistImport& result) {
  if (std::none_of(result.nodes.begin(), result.nodes.end(),
                   [](const Node& n) { return !n.internet.empty(); })) {
    return;
  }
  // One line a row: no value of an entry holds a line end.
  std::string csv;
  csv.reserve(result.csv.size() + result.nodes.size() * 48);
  size_t at = 0;
  for (size_t row = 0; at < result.csv.size(); ++row) {
    const size_t end = result.csv.find('\n', at);
    csv.append(result.csv, at, end - at);
    csv += ',';
    // Row 0 is the header, so row 1 takes nodes[0].
    if (row == 0) {
      csv += kInternetColumn;
    } else if (row - 1 < result.nodes.size()) {
      csv += CsvValue(InternetFlagsText(result.nodes[row - 1].internet));
    }
    csv += '\n';
    at = end + 1;
  }
  result.csv = std::move(csv);
}

}  // namespace zvldata
