#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "directory/fields.h"
#include "directory/records.h"
#include "zvldata/format/nodes.h"

namespace zvldata {

// The bytes of `field` in a record of `layout`; empty when the layout has
// no such field.
std::string_view FieldOf(std::string_view record, const zvl::RecordLayout& layout,
                         zvl::Field field);

// Orders two stored values the way their index promises: letter case
// ignored as the door's search ignores it (a to z and the CP437 letters
// that have both cases), bytes unsigned, the whole width; baud rates by the
// number they start with, values without a number after all numbers.
// Negative, zero or positive.
int CompareValues(zvl::Field field, std::string_view a, std::string_view b);
// The same with only a to z folded: the order of directories written
// before, which stay in order.
int CompareValuesAToZ(zvl::Field field, std::string_view a, std::string_view b);

// Record numbers 1..n in index order, ties by record number.
std::vector<int> SortedRecordNumbers(const std::vector<std::string_view>& values, zvl::Field field);

// A record number as an index entry: right-aligned decimal in 4 bytes.
std::string IndexEntry(int number);

// What the door reads from an index entry: blanks are skipped wherever they
// stand, digits are taken up to the first other byte, no digit reads 0.
struct EntryValue {
  int number = 0;
  bool plain = true;  // one run of digits, blanks only around it
};
EntryValue ReadEntry(std::string_view entry);

// The files of a directory, name and bytes, in the order of
// zvl::kDirectoryFileNames: the address file only when a BBS has an address.
using DataFiles = std::vector<std::pair<std::string, std::string>>;
DataFiles MakeDataFiles(const std::vector<Node>& nodes);

// The names a generation of `files` answers for without holding them: for
// a directory, the address file when no BBS has an address, so that an
// earlier generation's is neither carried over nor taken for this one's.
std::vector<std::string_view> UnwrittenNames(const DataFiles& files);

}  // namespace zvldata
