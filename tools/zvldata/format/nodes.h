#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "directory/fields.h"
#include "directory/internet.h"
#include "zvldata/base/csv.h"

namespace zvldata {

// One BBS: its eight values as stored, each exactly its field's width of
// CP437 bytes (blank-padded; a run of "z" when empty), indexed by field;
// and its internet address, if it has one.
struct Node {
  std::array<std::string, zvl::kFieldCount> values;
  zvl::InternetAddress internet;

  std::string& operator[](size_t field) { return values[field]; }
  const std::string& operator[](size_t field) const { return values[field]; }
  bool operator==(const Node&) const = default;
};

// The stored form of one value: "z" over the whole width when empty,
// otherwise the bytes padded with blanks. `bytes` must fit.
std::string StoredValue(std::string_view bytes, int width);

// A network's Zone, its Region and its Host of one number are each
// numbered N/0 and each its own hub: up to this many records share a node
// ID by the list's own structure, not by mistake.
inline constexpr int kCoordinatorsOfOneNumber = 3;

// Whether a record (its stored node ID and hub ID) is such a coordinator:
// a node ID N/0 that is its own hub ID.
bool IsOwnCoordinator(std::string_view storedNodeId, std::string_view storedHubId);

// What the input got away with: worth a warning, not a refusal.
struct NodeNotes {
  int trimmed = 0;        // unquoted values that had blanks around them
  Position firstTrimmed;  // where the first of them starts
  // A node ID already given by an earlier row (but for the coordinators
  // above): at the later row's value, the message names the earlier line.
  std::vector<Problem> duplicateIds;
};

// True when a line, read as a CSV header, names at least two of the
// columns: a NODES.csv, not some other file.
bool NamesNodesColumns(std::string_view line);

// Reads NODES.csv text. Returns false with every problem found (structural
// ones stop the reading at once) when the input must be refused. Blanks
// around an unquoted value are dropped (and counted in `notes`); quoted
// values are kept as written. The optional internet column holds internet
// flags (format/internet_text.h); one it cannot read is refused.
bool ReadNodes(std::string_view csv, std::vector<Node>& nodes, std::vector<Problem>& problems,
               NodeNotes* notes = nullptr);

}  // namespace zvldata
