#include "browse/search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"
#include "core/record_order.h"
#include "data/record_files.h"
#include "data/records.h"

namespace zvl {
namespace {

// Records read per system call during a scan: about 128 KB of STATE.DAT.
constexpr int kRecordsPerRead = 1024;

// The widest field a search tests.
constexpr size_t kWidestField = 30;

// Keys are a few bytes long: a plain loop beats a call to memcmp here.
bool SameBytes(std::string_view text, size_t from, std::string_view key) {
  if (text.size() < from + key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (text[from + i] != key[i]) return false;
  }
  return true;
}

inline bool Matches(std::string_view field, std::string_view compareKey, MatchRule rule) {
  if (compareKey.empty()) return true;
  if (rule == MatchRule::PhonePrefix) {
    const bool fieldParen = !field.empty() && field.front() == '(';
    const bool keyParen = compareKey.front() == '(';
    if (fieldParen && !keyParen && SameBytes(field, 1, compareKey)) return true;
    if (!fieldParen && keyParen && SameBytes(field, 0, compareKey.substr(1))) return true;
  }
  return SameBytes(field, 0, compareKey);
}

// Reads the open record file in ascending record order, `kRecordsPerRead`
// records at a time, and hands each record's bytes to `visit`.
template <class Visit>
void ScanRecordFile(Door& door, int count, int length, int location, Visit&& visit) {
  const auto len = static_cast<size_t>(length);
  std::string buffer;
  for (int first = 1; first <= count; first += kRecordsPerRead) {
    const int records = std::min(kRecordsPerRead, count - first + 1);
    const size_t want = static_cast<size_t>(records) * len;
    buffer.resize(want);
    RunStep(door, location, {door.dataName, "read of records from", first}, [&] {
      size_t got = 0;
      const FileStatus status =
          door.dataChannel ? door.dataChannel->ReadAt(static_cast<int64_t>(first - 1) * length,
                                                      buffer.data(), want, got)
                           : FileStatus(err::kBadFileNumber);
      // A partial last record reads its missing bytes as blanks; a failed
      // read leaves no stale bytes of the chunk before.
      std::fill(buffer.begin() + static_cast<long>(status.code == 0 ? std::min(got, want) : 0),
                buffer.end(), ' ');
      return status;
    });
    for (int i = 0; i < records; ++i) {
      visit(first + i, std::string_view(buffer).substr(static_cast<size_t>(i) * len, len));
    }
  }
}

}  // namespace

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool MatchesKey(std::string_view field, std::string_view compareKey, MatchRule rule) {
  return Matches(field, compareKey, rule);
}

int16_t SearchRecords(Door& door, const ListOption& option, std::string_view searchText) {
  door.searchKey =
      option.keyCase == KeyCase::UpperKey ? UpperCaseAscii(searchText) : std::string(searchText);
  door.compareKey =
      option.keyCase == KeyCase::AsTyped ? door.searchKey : UpperCaseAscii(searchText);
  const bool upperFields = option.keyCase != KeyCase::AsTyped;
  const bool state = option.list == ListKind::State;
  RecordOrder& order = state ? *door.stateOrder : *door.hubOrder;
  // The order about to be filled comes from the records, not an index.
  door.orderFrom.clear();

  if (state) {
    OpenStateFile(door);
  } else {
    OpenHubFile(door);
  }
  const FieldPlace place = state ? StateFieldPlace(option.field) : HubFieldPlace(option.field);
  int n = 0;
  // Each record's field is tested where it lies in the buffer, upper-cased
  // into a fixed array when the key case asks for it: nothing is decoded or
  // allocated per record.
  std::array<char, kWidestField> upper{};
  // Copies, so that the compiler need not reload them after every store.
  const std::string_view key = door.compareKey;
  const MatchRule rule = option.matchRule;
  // A match looks at no byte past the key's length plus one (a phone
  // number's bracket), so only those are upper-cased; the view keeps the
  // field's full length for the length tests.
  const size_t looked = std::min(place.width, key.size() + 1);
  int16_t* const entries = order.data();
  auto test = [&n, &upper, entries, key, rule, place, looked, upperFields](int number,
                                                                           std::string_view bytes) {
    // The order holds kOrderSize entries: later matches are not kept.
    if (n >= kOrderSize) return;
    std::string_view field = bytes.substr(place.offset, place.width);
    if (upperFields) {
      for (size_t i = 0; i < looked; ++i) {
        const char c = field[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      }
      field = std::string_view(upper.data(), field.size());
    }
    if (Matches(field, key, rule)) entries[++n] = static_cast<int16_t>(number);
  };
  if (state) {
    ScanRecordFile(door, door.stateCount, kStateRecordLength, loc::kSearchReadState, test);
  } else {
    ScanRecordFile(door, door.hubCount, kHubRecordLength, loc::kSearchReadHub, test);
  }
  CloseDataChannel(door);
  return static_cast<int16_t>(n);
}

}  // namespace zvl
