#pragma once

#include <string_view>
#include <vector>

#include "directory/internet.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {

// The internet address an entry's flags give (`fields` is the whole entry;
// its flags follow the seven fields). A flag that cannot be read gives a
// warning of line `line` and no link; a list's other flags are passed over.
zvl::InternetAddress InternetOfEntry(const std::vector<std::string_view>& fields, int line,
                                     Counted<LineNote>& warnings);

// Gives the import's NODES.csv its internet column when a record has an
// address, so build makes of it what import writes; a list without any
// keeps the eight columns.
void AddInternetColumn(NodelistImport& result);

}  // namespace zvldata
