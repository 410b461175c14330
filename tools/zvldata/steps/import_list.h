#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/counted.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {

// How many of a list's problems and warnings import says one a line; the
// rest are summed in one line.
inline constexpr size_t kProblemsShown = 20;
inline constexpr size_t kImportWarningsShown = kNotesKept;

// What import and update keep of a list, and how strictly they read it.
struct ListImportOptions {
  Selection selection;
  bool checkCrc = true;
  ReadRules rules;           // --charset, --na-zone
  bool showWarnings = true;  // false: only what refuses the list is printed
  // The list's CRC, when what made the list computed it (update's diffs):
  // the first line is checked against it, and it is not computed again.
  std::optional<uint16_t> knownCrc;
  Made made = Made::Records;  // import --csv makes the CSV as well
};

// Reads the lines of the list at `path` for an import: refuses a nodediff,
// checks the first line's CRC (--no-crc computes none), reads the entries
// with the selection and refuses a list with problems, too many records or
// none. On refusal says why on `err`, then `nothing`, and returns false.
// Warnings go to `err`.
bool ReadListForImport(const std::string& path, const std::vector<std::string_view>& lines,
                       const ListImportOptions& options, const std::string& nothing,
                       NodelistImport& result, std::ostream& err);

// The records of a list read for import, moved out of `result`: the same
// records build makes of what `import --csv` writes.
bool NodesOfImport(NodelistImport& result, const std::string& nothing, std::vector<Node>& nodes,
                   std::ostream& err);

// The line that closes an import: records, what was left out, what was cut.
std::string ImportSummary(const NodelistImport& result, const std::string& where);

}  // namespace zvldata
