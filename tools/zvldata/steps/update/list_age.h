#pragma once

#include <optional>
#include <string>

#include "zvldata/nodelist/list_date.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

// Said on every run, quiet or not, that ends with DIR holding the list at
// `path`: a warning when its `date` is more than --max-age days before the
// run's clock. A feed that stopped changes nothing in NLDIR, so every run
// finds DIR current; this is how the sysop hears of it.
void WarnOfOldList(const UpdateRun& run, const std::string& path,
                   const std::optional<ListDate>& date);

}  // namespace zvldata
