/*
 * Compares the sizes of the door's data files with their record and entry lengths and logs what
 * does not add up. For each record file it works out the number of whole records, then holds that
 * number against every index of the same list. It only asks for sizes and writes to the log, so no
 * file's content is read and no result goes back to the caller.
 */
#include "data/data_files.h"

#include <cstdint>
#include <string>

#include "core/door.h"
#include "core/error_route.h"
#include "data/index_file.h"
#include "data/records.h"

namespace zvl {
namespace {

struct RecordFile {
  std::string_view name;
  int length;
  std::string_view indexEnding;  // the ending of this list's index files
};

constexpr std::array<RecordFile, 2> kRecordFiles = {{
    {"STATE.DAT", kStateRecordLength, ".SDX"},
    {"HUB.DAT", kHubRecordLength, ".HDX"},
}};

std::string Bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string Count(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

void Warn(Door& door, std::string_view name, const std::string& what) {
  door.kit.sysopLog().Visit(LogLevel::Warning, door.files.PathOf(std::string(name)) + " " + what +
                                                   ": run " + CheckCommand(door));
}

}  // namespace

void WarnOfWrongSizes(Door& door) {
  for (const RecordFile& file : kRecordFiles) {
    // Stays 0 when the size cannot be had: the record count below is then 0, no index can be too
    // short for it, and only the whole-entry check still counts.
    int64_t size = 0;
    if (door.files.SizeOf(std::string(file.name), size)) {
      const int64_t records = size / file.length;
      if (size == 0) {
        Warn(door, file.name,
             "is empty (0 bytes): it should hold the list's " + std::to_string(file.length) +
                 "-byte records");
      } else if (size % file.length != 0) {
        // The division rounds down, so the text names the nearest whole size below: with 100-byte
        // records, 250 bytes would be told as 2 records being 200 bytes.
        Warn(door, file.name,
             "is " + Bytes(size) + ", not a whole number of " + std::to_string(file.length) +
                 "-byte records: " + Count(records, "record is ", "records are ") +
                 Bytes(records * file.length));
      }
    }
    // Whole records only: a tail shows as a record of blanks.
    const int64_t records = size / file.length;
    for (const std::string_view name : kDataFileNames) {
      // The ending ties an index to its list, as HUB.SDX and HUB.HDX differ in nothing else; it
      // also passes over the two .DAT names.
      if (!name.ends_with(file.indexEnding)) continue;
      int64_t indexSize = 0;
      if (!door.files.SizeOf(std::string(name), indexSize)) continue;
      const int64_t entries = indexSize / kIndexEntryLength;
      if (indexSize % kIndexEntryLength != 0) {
        Warn(door, name,
             "is " + Bytes(indexSize) + ", not a whole number of " +
                 std::to_string(kIndexEntryLength) + "-byte entries: " +
                 Count(entries, "entry is ", "entries are ") + Bytes(entries * kIndexEntryLength));
      } else if (entries < records) {
        // Only too few entries are reported; an index with more entries than records passes. Being
        // the else branch, it keeps each index to one warning.
        Warn(door, name,
             "is " + Bytes(indexSize) + ", " + Count(entries, "entry", "entries") + " for the " +
                 Count(records, "record", "records") + " of " + std::string(file.name) +
                 ": it should be " + Bytes(records * kIndexEntryLength));
      }
    }
  }
}

}  // namespace zvl
