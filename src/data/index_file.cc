/*
 * Loads a sort index in three steps, open, size and read, then decodes the entries from memory
 * after the channel is closed. Each step goes through RunStep, so a failure reaches the active
 * error route. When a step does not end as Done, the result is 0 and the caller's order is left as
 * it was.
 */
#include "data/index_file.h"

#include <algorithm>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"
#include "data/records.h"

namespace zvl {

int16_t LoadIndex(Door& door, const std::string& name, RecordOrder& order) {
  CloseIndexChannel(door);
  if (RunStep(door, loc::kOpenIndex, {name, "open"},
              [&] { return door.files.OpenRead(name, door.indexChannel); }) != StepResult::Done) {
    return 0;
  }
  door.indexName = name;
  int64_t count = 0;
  if (RunStep(door, loc::kSizeIndex, {name, "size"}, [&]() -> FileStatus {
        int64_t size = 0;
        if (const FileStatus s = door.indexChannel->Size(size); s.code != 0) return s;
        count = CountFromLength(size, kIndexEntryLength);
        // Tested before the cut to kOrderSize: 40000 entries fail here instead of being trimmed to
        // 5000.
        return count > INT16_MAX ? err::kOverflow : 0;
      }) != StepResult::Done) {
    CloseIndexChannel(door);
    return 0;
  }
  // The order holds kOrderSize entries: the rest of a longer index is dropped.
  const auto kept = static_cast<int>(std::min<int64_t>(count, kOrderSize));
  const auto len = static_cast<size_t>(kept) * kIndexEntryLength;
  std::string bytes;
  const StepResult read = RunStep(door, loc::kReadIndex, {name, "read"}, [&] {
    // Filled inside the step, so a retried read starts from blanks again.
    bytes.assign(len, ' ');
    size_t got = 0;
    const FileStatus status = door.indexChannel->ReadAt(0, bytes.data(), len, got);
    // A counted 3-byte tail reads its missing byte as a blank.
    std::fill(bytes.begin() + static_cast<long>(status.code == 0 ? got : 0), bytes.end(), ' ');
    return status;
  });
  CloseIndexChannel(door);
  if (read != StepResult::Done) return 0;
  // Set only after a good read; ReadRecord uses it to name the index when an entry gives a number
  // below 1.
  door.orderFrom = name;
  const char* entry = bytes.data();
  // Slot 0 is not written, and slots past the returned count keep their old values.
  for (size_t i = 1; i <= static_cast<size_t>(kept); ++i, entry += kIndexEntryLength) {
    order[i] = ReadIndexEntry(std::string_view(entry, kIndexEntryLength));
  }
  return static_cast<int16_t>(kept);
}

void CloseIndexChannel(Door& door) {
  door.indexChannel.reset();
  door.indexName.clear();
}

}  // namespace zvl
