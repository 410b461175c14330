#include "zvldata/format/check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "directory/fields.h"
#include "directory/orders.h"
#include "directory/records.h"
#include "zvldata/base/folder.h"
#include "zvldata/base/text.h"
#include "zvldata/format/check_internet.h"
#include "zvldata/format/data_file.h"
#include "zvldata/format/nodes.h"
#include "zvldata/format/records.h"

namespace zvldata {

using zvl::Field;
using zvl::kHubLayout;
using zvl::kIndexEntryLength;
using zvl::kMaxRecords;
using zvl::kStateLayout;
using zvl::RecordLayout;

namespace {

// At most this many lines for one kind of problem in one file.
constexpr int kShown = 5;

// A stored value for a message; a control byte, which would act on the
// sysop's terminal, shows as '?'.
std::string Quoted(std::string_view stored) {
  // For a value of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // result is an empty pair of quotes.
  std::string text(stored.substr(0, stored.find_last_not_of(' ') + 1));
  for (char& c : text) {
    if (IsStoredControl(static_cast<unsigned char>(c))) c = '?';
  }
  // The optional is dereferenced without a test, so the loop that replaces control bytes has to
  // run before the conversion.
  return "\"" + *StoredToUtf8(text) + "\"";
}

// Only exactly 1 takes the singular; 0 takes the plural. Callers put the verb in both forms, as in
// "entry reads" and "entries read", so that the sentence agrees with the number.
std::string Plural(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Holds a reference, not a copy: what Add appends lands directly in the caller's CheckResult,
// which must outlive the Reporter.
struct Reporter {
  CheckResult& result;
  void Add(Severity s, std::string_view file, std::string message) {
    result.findings.push_back({s, std::string(file), std::move(message)});
  }
};

// Lists numbers as "7, 9, 12" with at most kShown of them.
std::string Numbers(const std::vector<int>& numbers) {
  // With seven numbers the first five are written out and " and 2 more" follows. An empty vector
  // gives an empty string, so callers test for that first.
  std::string out;
  for (size_t i = 0; i < numbers.size() && i < static_cast<size_t>(kShown); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(numbers[i]);
  }
  if (numbers.size() > static_cast<size_t>(kShown)) {
    out += " and " + std::to_string(numbers.size() - kShown) + " more";
  }
  return out;
}

// Counts a file's records as the door does: a partial last record of more
// than half the length is read as one, its missing bytes as blanks; a
// shorter tail is not read at all.
int DoorCount(size_t size, size_t length) {
  const size_t whole = size / length;
  return static_cast<int>(2 * (size % length) > length ? whole + 1 : whole);
}

// A data file opened and read as far as the door reads it: its size known
// in any case (the counts are told by it), its bytes when it is within
// what a directory can hold. False, with the error said, when it cannot
// be opened or read at all.
bool OpenDataFile(const Folder& dir, std::string_view name, const std::string& consequence,
                  std::string& bytes, size_t& size, bool& tooLarge, Reporter& report) {
  const RegularFile file = dir.OpenRegularFile(std::string(name), MaxDataFileBytes(name));
  int error = file.error;
  tooLarge = file.refused == Refused::kTooLarge;
  if (tooLarge || (file.ok() && ReadRegularFile(file, bytes, error))) {
    size = tooLarge ? static_cast<size_t>(file.st.st_size) : bytes.size();
    return true;
  }
  const std::string why = file.refused == Refused::kLink || file.refused == Refused::kNotRegular
                              ? file.Why()
                          : error == ENOENT ? "missing"
                                            : std::strerror(error);
  report.Add(Severity::Error, name, why + "; " + consequence);
  return false;
}

// Fills a partial last record with the blanks the door reads there.
void PadToCount(std::string& bytes, int count, size_t length) {
  // Only ever lengthens. A tail too short to be counted stays in the bytes, so later code must go
  // by the count and not by the size.
  const size_t wanted = static_cast<size_t>(count) * length;
  if (bytes.size() < wanted) bytes.resize(wanted, ' ');
}

// The line for a file that ends inside a record, saying what the door makes of it.
std::string NotWhole(size_t size, int length, std::string_view one, std::string_view many,
                     int count) {
  // Called only when the tail is not zero. For 251 bytes of 100-byte records the count is 3, and
  // 300 > 251 selects the wording for a last record 51 bytes long; for 230 bytes the count is 2
  // and 30 bytes are reported as skipped.
  const size_t tail = size % static_cast<size_t>(length);
  std::string line = std::to_string(size) + " bytes is not a whole number of " +
                     std::to_string(length) + "-byte " + std::string(many) + ": the door reads " +
                     Plural(count, one, many);
  if (static_cast<size_t>(count) * static_cast<size_t>(length) > size) {
    return line + ", the last only " + Plural(static_cast<int>(tail), "byte", "bytes") + " long";
  }
  return line + " and skips the " + Plural(static_cast<int>(tail), "byte", "bytes") + " over";
}

// One record file as the later checks see it. The count comes from DoorCount, so it includes a
// partial last record that was padded, and the bytes hold at least count times the record length.
// A file that was read but is empty is still usable, with a count of 0.
struct RecordFile {
  bool usable = false;  // read, and entries can be checked against it
  int count = 0;        // whole records
  std::string bytes;
};

RecordFile CheckRecordFile(const Folder& dir, const RecordLayout& layout, Reporter& report) {
  RecordFile file;
  size_t size = 0;
  bool tooLarge = false;
  if (!OpenDataFile(dir, layout.file, "the " + std::string(layout.name) + " list will show no data",
                    file.bytes, size, tooLarge, report)) {
    return file;
  }
  file.count = DoorCount(size, static_cast<size_t>(layout.length));
  if (size % static_cast<size_t>(layout.length) != 0) {
    report.Add(Severity::Error, layout.file,
               NotWhole(size, layout.length, "record", "records", file.count));
  }
  if (file.count > kMaxRecords) {
    report.Add(Severity::Error, layout.file,
               Plural(file.count, "record", "records") + "; a list holds at most " +
                   std::to_string(kMaxRecords));
  }
  // More than a list holds is not read further: nothing in it is checked.
  if (tooLarge) return file;
  file.usable = true;
  PadToCount(file.bytes, file.count, static_cast<size_t>(layout.length));
  if (file.bytes.empty()) {
    report.Add(Severity::Warning, layout.file, "holds no records");
  }
  return file;
}

void CheckIndex(const Folder& dir, const zvl::ListByOrder& index, const RecordFile& records,
                Reporter& report) {
  const RecordLayout& layout = zvl::LayoutOf(index.list);
  std::string bytes;
  size_t size = 0;
  bool tooLarge = false;
  if (!OpenDataFile(
          dir, index.indexFile,
          "listing all records by " + std::string(zvl::InfoOf(index.field).name) + " will fail",
          bytes, size, tooLarge, report)) {
    return;
  }
  const int entries = DoorCount(size, kIndexEntryLength);
  if (size % kIndexEntryLength != 0) {
    report.Add(Severity::Error, index.indexFile,
               NotWhole(size, static_cast<int>(kIndexEntryLength), "entry", "entries", entries));
  }
  if (entries > kMaxRecords) {
    report.Add(Severity::Error, index.indexFile,
               Plural(entries, "entry", "entries") + "; a list holds at most " +
                   std::to_string(kMaxRecords) + " records");
  }
  if (tooLarge) return;
  PadToCount(bytes, entries, kIndexEntryLength);

  std::vector<int> zero, past, odd;
  // Only a file read has records to mark: one too large to read is counted, not held.
  std::vector<int> seen(records.usable ? static_cast<size_t>(records.count) + 1 : 1, 0);
  std::vector<int> twice;
  int previous = 0, previousEntry = 0;  // last entry naming a record
  // The places out of order under each way of folding letter case: today's,
  // and a to z only, as directories written before were sorted. The index
  // is in order when the whole of it is under one of them.
  struct OrderFaults {
    int (*compare)(Field, std::string_view, std::string_view);
    int places = 0;
    std::string first;
  };
  std::array<OrderFaults, 2> order{{{CompareValues, 0, {}}, {CompareValuesAToZ, 0, {}}}};
  for (int i = 1; i <= entries; ++i) {
    const std::string_view raw = std::string_view(bytes).substr(
        static_cast<size_t>(i - 1) * kIndexEntryLength, kIndexEntryLength);
    const EntryValue entry = ReadEntry(raw);
    if (!entry.plain) odd.push_back(i);
    if (entry.number == 0) {
      zero.push_back(i);
      continue;
    }
    if (!records.usable) continue;
    if (entry.number > records.count) {
      past.push_back(i);
      continue;
    }
    if (seen[static_cast<size_t>(entry.number)]++ == 1) twice.push_back(entry.number);
    if (previous != 0) {
      auto value = [&](int number) {
        return FieldOf(std::string_view(records.bytes)
                           .substr(static_cast<size_t>(number - 1) * layout.length,
                                   static_cast<size_t>(layout.length)),
                       layout, index.field);
      };
      for (OrderFaults& fold : order) {
        if (fold.compare(index.field, value(previous), value(entry.number)) > 0 &&
            fold.places++ == 0) {
          fold.first = "entry " + std::to_string(i) + " (record " + std::to_string(entry.number) +
                       ", " + Quoted(value(entry.number)) + ") comes after entry " +
                       std::to_string(previousEntry) + " (record " + std::to_string(previous) +
                       ", " + Quoted(value(previous)) + ")";
        }
      }
    }
    previous = entry.number;
    previousEntry = i;
  }

  if (!zero.empty()) {
    report.Add(Severity::Error, index.indexFile,
               Plural(static_cast<int>(zero.size()), "entry reads", "entries read") +
                   " as 0, which names no record: entry " + Numbers(zero));
  }
  if (!past.empty()) {
    report.Add(Severity::Error, index.indexFile,
               Plural(static_cast<int>(past.size()), "entry names", "entries name") +
                   " a record past the end of " + std::string(layout.file) + " (" +
                   Plural(records.count, "record", "records") + "): entry " + Numbers(past));
  }
  if (!odd.empty()) {
    report.Add(Severity::Warning, index.indexFile,
               Plural(static_cast<int>(odd.size()), "entry is", "entries are") +
                   " not a plain right-aligned number: entry " + Numbers(odd));
  }
  // Told by the fold the index is nearer to, today's on a tie.
  const OrderFaults& nearer = order[1].places < order[0].places ? order[1] : order[0];
  if (nearer.places > 0) {
    report.Add(Severity::Warning, index.indexFile,
               "not in " + std::string(zvl::InfoOf(index.field).name) + " order (" +
                   Plural(nearer.places, "place", "places") + "): " + nearer.first);
  }
  if (!twice.empty()) {
    report.Add(Severity::Warning, index.indexFile,
               "names " + Plural(static_cast<int>(twice.size()), "record", "records") +
                   " more than once: record " + Numbers(twice));
  }
  if (records.usable) {
    std::vector<int> missing;
    for (int k = 1; k <= records.count; ++k) {
      if (seen[static_cast<size_t>(k)] == 0) missing.push_back(k);
    }
    if (!missing.empty()) {
      report.Add(Severity::Warning, index.indexFile,
                 "does not name " + Plural(static_cast<int>(missing.size()), "record", "records") +
                     " of " + std::string(layout.file) + ": record " + Numbers(missing));
    }
  }
}

// The door finds a BBS by its node ID; two records with one ID are most
// likely a row entered twice. A network's Zone, Region and Host of one
// number are not: each is N/0 and its own hub.
void CheckNodeIds(const RecordLayout& layout, const RecordFile& records, Reporter& report) {
  if (!records.usable) return;
  const std::string emptyId = StoredValue("", zvl::WidthOf(Field::NodeId));
  std::map<std::string_view, std::vector<int>> holders;
  std::map<std::string_view, bool> coordinators;  // every holder its own hub
  std::vector<std::string_view> order;            // IDs in the order first seen
  for (int k = 1; k <= records.count; ++k) {
    const std::string_view record =
        std::string_view(records.bytes)
            .substr(static_cast<size_t>(k - 1) * layout.length, static_cast<size_t>(layout.length));
    const std::string_view id = FieldOf(record, layout, Field::NodeId);
    if (id == emptyId) continue;
    std::vector<int>& numbers = holders[id];
    if (numbers.empty()) order.push_back(id);
    numbers.push_back(k);
    const bool own = IsOwnCoordinator(id, FieldOf(record, layout, Field::HubId));
    coordinators.try_emplace(id, true).first->second &= own;
  }
  int shared = 0;
  std::string shown;
  for (std::string_view id : order) {
    const std::vector<int>& numbers = holders[id];
    if (numbers.size() < 2) continue;
    if (coordinators[id] && numbers.size() <= kCoordinatorsOfOneNumber) continue;
    if (shared++ < kShown) {
      shown += std::string(shown.empty() ? "" : "; ") + "node ID " + Quoted(id) + " in record " +
               Numbers(numbers);
    }
  }
  if (shared == 0) return;
  if (shared > kShown) shown += " and " + std::to_string(shared - kShown) + " more";
  report.Add(
      Severity::Warning, layout.file,
      Plural(shared, "node ID is", "node IDs are") + " given to more than one record: " + shown);
}

// Bytes 00 to 1F and 7F are controls on the wire: an older build stored
// the pictures of some as those bytes, and a hand edit can put any there.
void CheckControls(const RecordLayout& layout, const RecordFile& records, Reporter& report) {
  if (!records.usable) return;
  std::vector<int> holding;
  std::string first;
  for (int k = 1; k <= records.count; ++k) {
    const std::string_view record =
        std::string_view(records.bytes)
            .substr(static_cast<size_t>(k - 1) * layout.length, static_cast<size_t>(layout.length));
    for (const zvl::Slot& slot : layout.slots) {
      const Field field = slot.field;
      const std::string_view value = FieldOf(record, layout, field);
      const auto at = std::find_if(value.begin(), value.end(), [](char c) {
        return IsStoredControl(static_cast<unsigned char>(c));
      });
      if (at == value.end()) continue;
      if (holding.empty()) {
        first = "; the first, in the " + std::string(zvl::InfoOf(field).name) + " " +
                Quoted(value) + ", is " + ControlName(static_cast<unsigned char>(*at));
      }
      holding.push_back(k);
      break;
    }
  }
  if (holding.empty()) return;
  report.Add(Severity::Warning, layout.file,
             Plural(static_cast<int>(holding.size()), "record holds", "records hold") +
                 " a control byte, which the door shows as '?': record " + Numbers(holding) +
                 first);
}

}  // namespace

// Warnings alone leave a directory sound, and so does an empty list of findings.
bool CheckResult::Sound() const {
  for (const Finding& f : findings) {
    if (f.severity == Severity::Error) return false;
  }
  return true;
}

CheckResult CheckDirectory(const Folder& folder) {
  CheckResult result;
  Reporter report{result};
  const RecordFile state = CheckRecordFile(folder, kStateLayout, report);
  const RecordFile hub = CheckRecordFile(folder, kHubLayout, report);
  result.stateRecords = state.count;
  result.hubRecords = hub.count;
  CheckNodeIds(kStateLayout, state, report);
  CheckNodeIds(kHubLayout, hub, report);
  CheckControls(kStateLayout, state, report);
  CheckControls(kHubLayout, hub, report);
  for (const zvl::ListByOrder& index : zvl::kListByOrders) {
    CheckIndex(folder, index, index.list == zvl::List::State ? state : hub, report);
  }
  for (Finding& f : CheckInternetFile(folder, state.usable ? &state.bytes : nullptr,
                                      hub.usable ? &hub.bytes : nullptr)) {
    result.findings.push_back(std::move(f));
  }
  return result;
}

}  // namespace zvldata
