#include "browse/search.h"

#include <algorithm>
#include <vector>

#include "data/record_files.h"
#include "data/record_order.h"
#include "door/door.h"
#include "door/error_route.h"
#include "door/errors.h"

namespace zvl {
namespace {

// Records read per system call during a scan.
constexpr int kRecordsPerRead = 64;

bool SameBytes(std::string_view text, size_t from, std::string_view key) {
  return text.size() >= from + key.size() && text.substr(from, key.size()) == key;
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
    RunStep(door, location, [&] {
      buffer.assign(want, ' ');
      if (!door.dataChannel) return err::kBadFileNumber;
      size_t got = 0;
      const int code = door.dataChannel->ReadAt(static_cast<int64_t>(first - 1) * length,
                                                buffer.data(), want, got);
      // A partial last record reads its missing bytes as blanks.
      std::fill(buffer.begin() + static_cast<long>(code == 0 ? got : 0), buffer.end(), ' ');
      return code;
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
  if (compareKey.empty()) return true;
  if (rule == MatchRule::PhonePrefix) {
    const bool fieldParen = !field.empty() && field.front() == '(';
    const bool keyParen = compareKey.front() == '(';
    if (fieldParen && !keyParen && SameBytes(field, 1, compareKey)) return true;
    if (!fieldParen && keyParen && SameBytes(field, 0, compareKey.substr(1))) return true;
  }
  return SameBytes(field, 0, compareKey);
}

int16_t SearchRecords(Door& door, const ListOption& option, std::string_view searchText) {
  door.searchKey =
      option.keyCase == KeyCase::UpperKey ? UpperCaseAscii(searchText) : std::string(searchText);
  door.compareKey =
      option.keyCase == KeyCase::AsTyped ? door.searchKey : UpperCaseAscii(searchText);
  const bool upperFields = option.keyCase != KeyCase::AsTyped;
  const bool state = option.list == ListKind::State;
  RecordOrder& order = state ? *door.stateOrder : *door.hubOrder;

  if (state) {
    OpenStateFile(door);
  } else {
    OpenHubFile(door);
  }
  int n = 0;
  auto test = [&](int number, std::string_view field) {
    // The order holds kOrderSize entries: later matches are not kept.
    if (n >= kOrderSize) return;
    const bool match = upperFields
                           ? MatchesKey(UpperCaseAscii(field), door.compareKey, option.matchRule)
                           : MatchesKey(field, door.compareKey, option.matchRule);
    if (match) order[static_cast<size_t>(++n)] = static_cast<int16_t>(number);
  };
  if (state) {
    ScanRecordFile(door, door.stateCount, kStateRecordLength, loc::kSearchReadState,
                   [&](int k, std::string_view bytes) {
                     test(k, FieldText(DecodeStateRecord(bytes), option.field));
                   });
  } else {
    ScanRecordFile(door, door.hubCount, kHubRecordLength, loc::kSearchReadHub,
                   [&](int k, std::string_view bytes) {
                     test(k, FieldText(DecodeHubRecord(bytes), option.field));
                   });
  }
  CloseDataChannel(door);
  return static_cast<int16_t>(n);
}

}  // namespace zvl
