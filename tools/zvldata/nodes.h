#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/csv.h"
#include "zvldata/layout.h"

namespace zvldata {

// One BBS: its eight values as stored, each exactly its field's width of
// CP437 bytes (blank-padded; a run of "z" when empty).
using Node = std::array<std::string, kFieldCount>;

// The stored form of one value: "z" over the whole width when empty,
// otherwise the bytes padded with blanks. `bytes` must fit.
std::string StoredValue(std::string_view bytes, int width);

// Reads NODES.csv text. Returns false with every problem found (structural
// ones stop the reading at once) when the input must be refused.
bool ReadNodes(std::string_view csv, std::vector<Node>& nodes, std::vector<Problem>& problems);

}  // namespace zvldata
