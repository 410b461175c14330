#include "zvldata/commands/list_options.h"

namespace zvldata {

bool ParseListOption(const std::vector<std::string>& args, size_t& i, ListImportOptions& options,
                     std::string& why) {
  const std::string& a = args[i];
  if (a == "--zone" || a == "--net") {
    const bool isZone = a == "--zone";
    if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].size() > 5 ||
        args[i + 1].find_first_not_of("0123456789") != std::string::npos) {
      why = a + " takes a " + (isZone ? "zone" : "net") + " number";
      return true;
    }
    (isZone ? options.selection.zones : options.selection.nets).push_back(std::stol(args[++i]));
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
