#include "zvldata/commands/list_options.h"

#include <optional>

#include "zvldata/nodelist/charset.h"

namespace zvldata {

bool ParseListOption(const std::vector<std::string>& args, size_t& i, ListImportOptions& options,
                     std::string& why) {
  const std::string& a = args[i];
  if (a == "--zone" || a == "--net" || a == "--na-zone") {
    const bool isNet = a == "--net";
    if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].size() > 5 ||
        args[i + 1].find_first_not_of("0123456789") != std::string::npos) {
      why = a + " takes a " + (isNet ? "net" : "zone") + " number";
      return true;
    }
    std::vector<long>& list = a == "--zone" ? options.selection.zones
                              : isNet       ? options.selection.nets
                                            : options.rules.naZones;
    list.push_back(std::stol(args[++i]));
    return true;
  }
  if (a == "--charset") {
    const std::optional<Charset> charset =
        i + 1 < args.size() ? CharsetNamed(args[i + 1]) : std::nullopt;
    if (!charset) {
      why = "--charset takes cp437, utf8 or latin1";
      return true;
    }
    options.rules.charset = *charset;
    ++i;
    return true;
  }
  if (a == "--include-down") {
    options.selection.includeDown = true;
    return true;
  }
  if (a == "--no-crc") {
    options.checkCrc = false;
    return true;
  }
  return false;
}

}  // namespace zvldata
