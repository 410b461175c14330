#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zvldata/format/records.h"
#include "zvldata/store/place.h"

namespace zvldata {

// Whether the folder at `dir` holds every one of `files`, byte for byte:
// then writing them would change nothing.
bool DirectoryHolds(const Place& dir, const DataFiles& files);

// The file update puts in each generation it writes, beside the data
// files: what the directory was made from, so the next run can tell it is
// current from the folder's listing, without reading or importing a list.
// The door never reads it; import and build carry it over untouched, so it
// also names each data file's size and hash, and one that no longer
// matches them is no stamp at all.
inline constexpr std::string_view kStampName = "ZVLDATA.STM";

struct UpdateStamp {
  std::string inputs;  // the options and the folder's files: names, sizes, times
  std::string list;    // the name of the list the directory holds
  std::string kept;    // the list update made and keeps in NLDIR, as KeptListLine; or empty
};

// How the stamp names a file of NLDIR: name, device, inode, size and time.
std::string KeptListLine(const std::string& name, unsigned long long device,
                         unsigned long long inode, long long size, long long modified);

// `files` with the stamp of `stamp` added (or replaced).
void AddStamp(const UpdateStamp& stamp, DataFiles& files);

// DIR's stamp. False when there is none, it cannot be read, or a data file
// it names is not there with the size and hash it gives.
bool ReadStamp(const Place& dir, UpdateStamp& stamp);

}  // namespace zvldata
