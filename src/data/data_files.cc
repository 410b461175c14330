/*
 * Compares data file sizes with each other and logs what does not add up, without decoding a
 * record. For each layout it sizes the record file, derives a count of whole records, then holds
 * every index of that list against this count. A file whose size cannot be had gets no warning
 * here.
 */
#include "data/data_files.h"

#include <cstdint>
#include <string>

#include "core/door.h"
#include "core/error_route.h"
#include "data/index_file.h"
#include "directory/orders.h"
#include "directory/records.h"

namespace zvl {
namespace {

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
  for (const RecordLayout* file : kLayouts) {
    int64_t size = 0;
    if (door.files.SizeOf(std::string(file->file), size)) {
      const int64_t records = size / file->length;
      // Zero is tested first because 0 % length is 0 and an empty file would otherwise pass as
      // whole.
      if (size == 0) {
        Warn(door, file->file,
             "is empty (0 bytes): it should hold the list's " + std::to_string(file->length) +
                 "-byte records");
      } else if (size % file->length != 0) {
        Warn(door, file->file,
             "is " + Bytes(size) + ", not a whole number of " + std::to_string(file->length) +
                 "-byte records: " + Count(records, "record is ", "records are ") +
                 Bytes(records * file->length));
      }
    }
    // Whole records only: a tail shows as a record of blanks.
    const int64_t records = size / file->length;
    // An empty record file gives 0 records, so none of its indexes can count as too short; a
    // broken entry is still reported.
    for (const ListByOrder& order : OrdersOf(file->list)) {
      const std::string_view name = order.indexFile;
      int64_t indexSize = 0;
      if (!door.files.SizeOf(std::string(name), indexSize)) continue;
      // Rounds down, while LoadIndex counts a 3-byte tail as an entry; here any tail is reported.
      const int64_t entries = indexSize / kIndexEntryLength;
      if (indexSize % kIndexEntryLength != 0) {
        // With 4-byte entries, 10 bytes is told as 2 entries being 8 bytes. This case comes first,
        // so an index that is also short gets one warning, not two.
        Warn(door, name,
             "is " + Bytes(indexSize) + ", not a whole number of " +
                 std::to_string(kIndexEntryLength) + "-byte entries: " +
                 Count(entries, "entry is ", "entries are ") + Bytes(entries * kIndexEntryLength));
      } else if (entries < records) {
        Warn(door, name,
             "is " + Bytes(indexSize) + ", " + Count(entries, "entry", "entries") + " for the " +
                 Count(records, "record", "records") + " of " + std::string(file->file) +
                 ": it should be " + Bytes(records * kIndexEntryLength));
      }
    }
  }
}

}  // namespace zvl
