#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/format/records.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// The web view of the directory `dir` as a new generation of the folder
// `out`, replacing it whole as a directory is replaced, under the same
// `rules`; nothing is written when `out` already holds that view. Without a
// `title`, the one `out` keeps from the last view (the default when none,
// or an empty one). DIR is read through the checked open, and refused to
// root as a folder to write in is. Says on `err` what failed; returns an
// exit status.
int WriteHtmlView(const std::string& dir, const std::string& out,
                  const std::optional<std::string>& title, const StoreRules& rules,
                  std::ostream& messages, std::ostream& err);

// After DIR is written (or found current): the web view of `files`, what
// this run wrote to `dir` or found there (never read back from it: another
// user may change DIR once it is theirs), into `out` when --html gave one,
// with `title` as WriteHtmlView takes it. A view that fails says too that
// DIR itself is as `dirIs` says ("was written", "is current"): only the
// page is not.
int WriteHtmlAfter(const std::string& dir, const DataFiles& files, const std::string& out,
                   const std::optional<std::string>& title, const StoreRules& rules,
                   std::ostream& messages, std::ostream& err, std::string_view dirIs);

}  // namespace zvldata
