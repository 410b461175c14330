/*
 * Turns the record files back into CSV text, from one list or from both joined. The files wanted
 * are loaded and checked first, then each column is tied to the list it is read from, and for a
 * joined dump the two lists are compared. Only then are the header and rows written, with an
 * address column at the end if there are addresses. A failure at any stage returns with an error
 * and no CSV.
 */
#include "zvldata/format/dump.h"

#include <optional>
#include <string_view>

#include "directory/fields.h"
#include "directory/records.h"
#include "zvldata/base/csv.h"
#include "zvldata/base/folder.h"
#include "zvldata/base/text.h"
#include "zvldata/format/data_file.h"
#include "zvldata/format/internet_records.h"
#include "zvldata/format/internet_text.h"
#include "zvldata/format/records.h"

namespace zvldata {

using zvl::Field;
using zvl::FieldInfo;
using zvl::kHubLayout;
using zvl::kStateLayout;
using zvl::RecordLayout;

namespace {

// One loaded file. Record numbers run from 1 to count, and Record returns a view into bytes, good
// only while bytes is left unchanged. With 100-byte records, record 3 starts at offset 200.
struct Records {
  const RecordLayout* layout = nullptr;
  std::string bytes;
  int count = 0;
  std::string_view Record(int k) const {
    return std::string_view(bytes).substr(static_cast<size_t>(k - 1) * layout->length,
                                          static_cast<size_t>(layout->length));
  }
};

// Fills `records` from one file, or sets the error and returns false. Bytes that will not survive
// a rebuild are only a warning, so the dump goes on.
bool Load(const Folder& dir, const RecordLayout& layout, Records& records, DumpResult& result) {
  records.layout = &layout;
  std::string why;
  if (!ReadDataFile(dir, layout.file, records.bytes, why)) {
    result.error = dir.PathOf(layout.file) + ": " + why;
    return false;
  }
  // The size limit of the read leaves room for a partial record at the end, but a dump refuses
  // one: it could not be written as a row.
  if (records.bytes.size() % static_cast<size_t>(layout.length) != 0) {
    result.error = dir.PathOf(layout.file) + ": " + std::to_string(records.bytes.size()) +
                   " bytes is not a whole number of " + std::to_string(layout.length) +
                   "-byte records";
    return false;
  }
  records.count = static_cast<int>(records.bytes.size() / static_cast<size_t>(layout.length));
  int unblank = 0;
  for (int k = 1; k <= records.count; ++k) {
    const std::string_view unread =
        records.Record(k).substr(static_cast<size_t>(layout.unreadOffset));
    // Counts records, not bytes, so a file gets at most one warning however much of it is
    // affected.
    if (unread.find_first_not_of(' ') != std::string_view::npos) ++unblank;
  }
  if (unblank > 0) {
    result.warnings.push_back(std::string(layout.file) + ": the unread bytes of " +
                              std::to_string(unblank) + " record(s) are not blank; a rebuild " +
                              "writes blanks there");
  }
  return true;
}

// One stored field as a CSV value, or nothing when it holds a byte that no
// CSV text can carry back.
std::optional<std::string> Value(std::string_view stored, Field field) {
  // Only a run of z over the full width means empty; a shorter run followed by blanks is kept as
  // text.
  if (stored == std::string(static_cast<size_t>(zvl::WidthOf(field)), 'z')) return "";
  const size_t last = stored.find_last_not_of(' ');
  // Without this case npos + 1 would wrap to 0 and a blank field would come out empty, which is
  // how a field of z is written.
  if (last == std::string_view::npos) return CsvValue(" ");
  const std::optional<std::string> utf8 = StoredToUtf8(stored.substr(0, last + 1));
  if (!utf8) return std::nullopt;
  return CsvValue(*utf8);
}

}  // namespace

DumpResult DumpDirectory(const Folder& folder, DumpWhat what) {
  DumpResult result;
  // A list that was not asked for keeps its null layout and a count of 0, so the code below must
  // not read records from it.
  Records state, hub;
  if (what != DumpWhat::Hub && !Load(folder, kStateLayout, state, result)) return result;
  if (what != DumpWhat::State && !Load(folder, kHubLayout, hub, result)) return result;

  // Which file each column comes from: one list's own fields, or every
  // field, from the Hub list where it has it.
  const auto holds = [](const RecordLayout& layout, Field field) {
    // A width of 0 marks a field that the layout does not have.
    return zvl::PlaceOf(layout, field).width > 0;
  };
  struct Column {
    Field field;
    // Points at the local state or hub above, which outlive the columns.
    const Records* from;
  };
  std::vector<Column> columns;
  for (const FieldInfo& info : zvl::kFields) {
    const Records* from = nullptr;
    if (what == DumpWhat::State) {
      from = holds(kStateLayout, info.field) ? &state : nullptr;
    } else if (what == DumpWhat::Hub) {
      from = holds(kHubLayout, info.field) ? &hub : nullptr;
    } else {
      from = holds(kHubLayout, info.field) ? &hub : &state;
    }
    if (from != nullptr) columns.push_back({info.field, from});
  }

  // For a joined dump the State count serves for both lists, since the check below refuses unequal
  // counts.
  int count = what == DumpWhat::Hub ? hub.count : state.count;
  if (what == DumpWhat::Nodes) {
    // Both files hold the same BBSes in the same order, or there is no one
    // NODES.csv for them.
    const std::string_view both = "; dump each list with --list state or --list hub";
    const std::string stateFile(kStateLayout.file), hubFile(kHubLayout.file);
    if (state.count != hub.count) {
      result.error = stateFile + " holds " + std::to_string(state.count) + " records and " +
                     hubFile + " " + std::to_string(hub.count) + std::string(both);
      return result;
    }
    for (int k = 1; k <= count; ++k) {
      for (const FieldInfo& info : zvl::kFields) {
        const Field f = info.field;
        // A field held by one list only has nothing to be compared with.
        if (!holds(kStateLayout, f) || !holds(kHubLayout, f)) continue;
        // Compares the stored bytes, padding included. A shared field is written from the Hub list
        // alone, so a difference let through here would lose the State list's value without a
        // word.
        if (FieldOf(state.Record(k), kStateLayout, f) != FieldOf(hub.Record(k), kHubLayout, f)) {
          result.error = "record " + std::to_string(k) + " differs in " + std::string(info.name) +
                         " between " + stateFile + " and " + hubFile + std::string(both);
          return result;
        }
      }
    }
  }

  // The addresses, of the list dumped (the State list's for NODES.csv).
  std::vector<std::string> internet;
  const Records& list = what == DumpWhat::Hub ? hub : state;
  // An empty `internet` after success means no address column, in the header and in the rows
  // alike; otherwise it is indexed by record number less one.
  if (!InternetColumn(folder, list.bytes, *list.layout, internet, result.error)) return result;

  std::string csv;
  for (size_t c = 0; c < columns.size(); ++c) {
    csv += (c > 0 ? "," : "") + std::string(zvl::InfoOf(columns[c].field).column);
  }
  if (!internet.empty()) csv += "," + std::string(kInternetColumn);
  csv += '\n';
  for (int k = 1; k <= count; ++k) {
    for (size_t c = 0; c < columns.size(); ++c) {
      const Records& from = *columns[c].from;
      const std::optional<std::string> value =
          Value(FieldOf(from.Record(k), *from.layout, columns[c].field), columns[c].field);
      // One value that cannot be carried fails the whole dump; the rows built so far are dropped,
      // as result.csv is set only after the last one.
      if (!value) {
        result.error = std::string(from.layout->file) + " record " + std::to_string(k) + ": " +
                       std::string(zvl::InfoOf(columns[c].field).name) +
                       " holds a control byte that CSV text cannot carry";
        return result;
      }
      if (c > 0) csv += ',';
      csv += *value;
    }
    if (!internet.empty()) csv += "," + CsvValue(internet[static_cast<size_t>(k) - 1]);
    csv += '\n';
  }
  result.csv = std::move(csv);
  result.ok = true;
  return result;
}

}  // namespace zvldata
