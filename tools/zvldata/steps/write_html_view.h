#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/store/generation.h"

namespace zvldata {

// The web view of `dir` as a new generation of the folder `out`, replacing
// it whole as a directory is replaced, under the same `rules`; nothing is
// written when `out` already holds that view. Without a `title`, the one
// `out` keeps from the last view (the default when none, or an empty one).
// Says on `err` what failed; returns an exit status.
int WriteHtmlView(const std::string& dir, const std::string& out,
                  const std::optional<std::string>& title, const StoreRules& rules,
                  std::ostream& messages, std::ostream& err);

// After DIR is written: its web view into `out`, when --html gave one.
int WriteHtmlAfter(const std::string& dir, const std::string& out,
                   const std::optional<std::string>& title, const StoreRules& rules,
                   std::ostream& messages, std::ostream& err);

}  // namespace zvldata
