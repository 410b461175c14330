// Arbitrary bytes as the CSV that zvldata build reads: either every node
// comes out at its stored widths, or the input is refused with a problem
// placed on a real line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "directory/fields.h"
#include "directory/records.h"
#include "zvldata/format/nodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<zvldata::Node> nodes;
  std::vector<zvldata::Problem> problems;
  zvldata::NodeNotes notes;
  if (zvldata::ReadNodes(bytes, nodes, problems, &notes)) {
    if (!problems.empty() || nodes.size() > static_cast<size_t>(zvl::kMaxRecords)) {
      __builtin_trap();
    }
    for (const zvldata::Node& node : nodes) {
      for (const zvl::FieldInfo& info : zvl::kFields) {
        if (node[static_cast<size_t>(info.field)].size() != static_cast<size_t>(info.width)) {
          __builtin_trap();
        }
      }
    }
    if (notes.trimmed < 0 || notes.duplicateIds.size() > nodes.size()) __builtin_trap();
  } else {
    if (problems.empty()) __builtin_trap();
    const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') +
                                        std::count(bytes.begin(), bytes.end(), '\r') + 1);
    for (const zvldata::Problem& p : problems) {
      if (p.message.empty() || p.at.line < 1 || p.at.line > lines || p.at.column < 1) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
