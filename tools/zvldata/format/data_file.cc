/*
 * Reads one of the directory's data files whole, within a size limit looked up by its name, and
 * words the reason when it cannot. The limit is handed to the checked open before any byte is
 * read, and a failure of the open or of the read ends in the same choice of message.
 */
#include "zvldata/format/data_file.h"

#include <cerrno>
#include <cstring>

#include "directory/internet.h"
#include "directory/orders.h"
#include "directory/records.h"
#include "zvldata/format/internet_records.h"

namespace zvldata {

size_t MaxDataFileBytes(std::string_view name) {
  // With 5000 records of 101 bytes this gives 505000 + 50: the half is rounded down, so the tail
  // is always shorter than a record.
  const auto most = [](int length) {
    return static_cast<size_t>(zvl::kMaxRecords) * static_cast<size_t>(length) +
           static_cast<size_t>(length) / 2;
  };
  for (const zvl::RecordLayout* layout : zvl::kLayouts) {
    if (layout->file == name) return most(layout->length);
  }
  for (const zvl::ListByOrder& order : zvl::kListByOrders) {
    if (order.indexFile == name) return most(zvl::kIndexEntryLength);
  }
  if (name == zvl::kInternetFile) return kMaxInternetBytes;
  return 0;
}

std::string TooLargeDataFile(std::string_view name, off_t size) {
  bool records = false;
  for (const zvl::RecordLayout* layout : zvl::kLayouts) records = records || layout->file == name;
  return std::to_string(size) + " bytes, more than " +
         (records ? "a list of " + std::to_string(zvl::kMaxRecords) + " records holds"
                  : "an index of " + std::to_string(zvl::kMaxRecords) + " entries holds") +
         ": not read";
}

bool ReadDataFile(const Folder& dir, std::string_view name, std::string& bytes, std::string& why) {
  bytes.clear();
  const RegularFile file = dir.OpenRegularFile(std::string(name), MaxDataFileBytes(name));
  int error = file.error;
  if (file.ok() && ReadRegularFile(file, bytes, error)) return true;
  // A failed read may have left some bytes behind; the caller gets none of them.
  bytes.clear();
  // EFBIG is worded like a refusal by size, whichever step reported it.
  if (file.refused == Refused::kTooLarge || error == EFBIG) {
    why = TooLargeDataFile(name, file.st.st_size);
  } else if (file.refused == Refused::kLink || file.refused == Refused::kNotRegular) {
    why = file.Why();
  } else {
    why = std::strerror(error);
  }
  return false;
}

}  // namespace zvldata
