#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "zvldata/base/folder.h"

namespace zvldata {

// The most bytes of a directory's data file that the door reads as at most
// kMaxRecords records (a record file) or entries (an index): that many
// records or entries, and a tail of half of one or less, which it skips.
// 0 for a name that is no data file. Every read of a directory's files is
// bounded by it, so a huge file (or one grown meanwhile) is never read.
size_t MaxDataFileBytes(std::string_view name);

// Why the data file `name` of `size` bytes is not read: "N bytes, more than
// a list of 5000 records holds".
std::string TooLargeDataFile(std::string_view name, off_t size);

// The data file `name` of the directory open as `dir`, read whole through
// the checked open (no link, FIFO or device: a regular file) and within
// MaxDataFileBytes. False with `why`, for a message after the file's path.
bool ReadDataFile(const Folder& dir, std::string_view name, std::string& bytes, std::string& why);

}  // namespace zvldata
