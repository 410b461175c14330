#pragma once

#include <optional>
#include <string>

#include "browse/list_by_options.h"

namespace zvl {

struct Door;

// The prompt screen with its entry box; collects the search text. Nothing
// when the caller pressed Enter without typing.
std::optional<std::string> ReadSearchText(Door& door, const ListOption& option);

// "(" at column 40 - width/2, `width` dashes, ")"; the cursor waits on the
// next line under the first dash.
void DrawEntryBox(Door& door, int width);

// "There are no matches for " and searchKey (the baud-rate lines for the
// Baud Rate option), then a pause.
void ShowNoMatches(Door& door, const ListOption& option);

}  // namespace zvl
