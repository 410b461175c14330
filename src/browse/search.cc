#include "browse/search.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"
#include "core/record_order.h"
#include "data/record_files.h"
#include "data/records.h"
#include "directory/key_case.h"
#include "directory/match_rule.h"
#include "directory/records.h"

namespace zvl {
namespace {

// Records read per system call during a scan: about 128 KB of STATE.DAT,
// small enough to stay in the processor's cache while it is tested.
constexpr int kRecordsPerRead = 1024;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// What one scan compares, fixed before the first record is read.
struct Scan {
  size_t length = 0;  // of a record
  FieldPlace place;
  const unsigned char* key = nullptr;
  size_t keyLength = 0;
  const Fold* fold = &kAsStored;
  int16_t* entries = nullptr;  // the order, entry 1 first
  int found = 0;
};

// Tests `records` records lying one after another at `bytes`, numbered
// from `first`, and notes each match while the order has room.
template <MatchRule kRule>
void TestRecords(Scan& scan, const unsigned char* bytes, int first, int records) {
  // Locals, so that nothing is reloaded after each store into the order.
  const size_t length = scan.length;
  const size_t width = scan.place.width;
  const unsigned char* const key = scan.key;
  const size_t keyLength = scan.keyLength;
  const Fold& fold = *scan.fold;
  int16_t* const entries = scan.entries;
  int found = scan.found;
  const unsigned char* field = bytes + scan.place.offset;
  for (int i = 0; i < records; ++i, field += length) {
    if (FieldMatches<kRule>(field, width, key, keyLength, fold) && found < kOrderSize) {
      entries[++found] = static_cast<int16_t>(first + i);
    }
  }
  scan.found = found;
}

// Reads the open record file in ascending record order, `kRecordsPerRead`
// records at a time into the door's scan buffer, and tests each record.
template <MatchRule kRule>
void ScanRecordFile(Door& door, Scan& scan, int count, int location) {
  // Room for either list's records, so the buffer is made only once.
  constexpr size_t kChunk =
      static_cast<size_t>(kRecordsPerRead) * std::max(kStateRecordLength, kHubRecordLength);
  if (!door.scanBuffer) door.scanBuffer = std::make_unique<char[]>(kChunk);
  char* const buffer = door.scanBuffer.get();
  for (int first = 1; first <= count; first += kRecordsPerRead) {
    const int records = std::min(kRecordsPerRead, count - first + 1);
    const size_t want = static_cast<size_t>(records) * scan.length;
    RunStep(door, location, {door.dataName, "read of records from", first}, [&] {
      size_t got = 0;
      const FileStatus status =
          door.dataChannel ? door.dataChannel->ReadAt(static_cast<int64_t>(first - 1) *
                                                          static_cast<int64_t>(scan.length),
                                                      buffer, want, got)
                           : FileStatus(err::kBadFileNumber);
      // A partial last record reads its missing bytes as blanks; a failed
      // read leaves no stale bytes of the chunk before.
      const size_t kept = status.code == 0 ? std::min(got, want) : 0;
      std::fill(buffer + kept, buffer + want, ' ');
      return status;
    });
    TestRecords<kRule>(scan, reinterpret_cast<const unsigned char*>(buffer), first, records);
  }
}

}  // namespace

int16_t SearchRecords(Door& door, const ListOption& option, std::string_view searchText) {
  const ListByOrder& by = option.order;
  door.searchKey = ShownKey(by.keyCase, searchText);
  door.compareKey = CompareKey(by.keyCase, searchText);
  const bool state = by.list == List::State;
  RecordOrder& order = state ? *door.stateOrder : *door.hubOrder;
  // The order about to be filled comes from the records, not an index.
  door.orderFrom.clear();

  if (state) {
    OpenStateFile(door);
  } else {
    OpenHubFile(door);
  }
  // The key is folded once; each field is folded byte by byte through the
  // same table as it is compared where it lies in the buffer.
  Scan scan;
  const RecordLayout& layout = LayoutOf(by.list);
  scan.length = static_cast<size_t>(layout.length);
  scan.place = PlaceOf(layout, by.field);
  scan.key = Bytes(door.compareKey);
  scan.keyLength = door.compareKey.size();
  scan.fold = &FieldFold(by.keyCase);
  scan.entries = order.data();
  const int count = state ? door.stateCount : door.hubCount;
  const int location = state ? loc::kSearchReadState : loc::kSearchReadHub;
  if (by.matchRule == MatchRule::PhonePrefix) {
    ScanRecordFile<MatchRule::PhonePrefix>(door, scan, count, location);
  } else {
    ScanRecordFile<MatchRule::Prefix>(door, scan, count, location);
  }
  CloseDataChannel(door);
  return static_cast<int16_t>(scan.found);
}

}  // namespace zvl
