#include "zvldata/format/records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "directory/file_names.h"
#include "directory/internet.h"
#include "directory/key_case.h"
#include "directory/orders.h"

namespace zvldata {

using zvl::Field;
using zvl::kIndexEntryLength;
using zvl::RecordLayout;

namespace {

std::optional<int64_t> LeadingNumber(std::string_view value) {
  size_t i = value.find_first_not_of(' ');
  if (i == std::string_view::npos || value[i] < '0' || value[i] > '9') return std::nullopt;
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = n * 10 + (value[i] - '0');
  return n;
}

using Fold = std::array<unsigned char, 256>;

// How directories were sorted before the CP437 letters folded: a to z only.
constexpr Fold kAToZ = [] {
  Fold table{};
  for (int b = 0; b < 256; ++b) {
    table[static_cast<size_t>(b)] =
        static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
  }
  return table;
}();

unsigned char Folded(char c) { return zvl::kCp437Upper[static_cast<unsigned char>(c)]; }

// Byte by byte through `fold`, unsigned; where one text begins the other,
// the shorter first.
int CompareText(std::string_view a, std::string_view b, const Fold& fold) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char fa = fold[static_cast<unsigned char>(a[i])];
    const unsigned char fb = fold[static_cast<unsigned char>(b[i])];
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int Compare(Field field, std::string_view a, std::string_view b, const Fold& fold) {
  if (field == Field::BaudRate) {
    const std::optional<int64_t> na = LeadingNumber(a);
    const std::optional<int64_t> nb = LeadingNumber(b);
    if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    if (na) return -1;
    if (nb) return 1;
  }
  return CompareText(a, b, fold);
}

// Writes a BBS's stored values into the record of `layout` that starts at
// `at` in `bytes`; the bytes between its fields are left as they are.
void PutRecord(const Node& node, const RecordLayout& layout, std::string& bytes, size_t at) {
  for (const zvl::Slot& slot : layout.slots) {
    const std::string& value = node[static_cast<size_t>(slot.field)];
    bytes.replace(at + static_cast<size_t>(slot.offset), value.size(), value);
  }
}

// What a record sorts by, worked out once before the sort: for baud rates
// the number the value starts with (kNoNumber after every number, then by
// text), otherwise the value folded; ties go by record number.
constexpr int64_t kNoNumber = std::numeric_limits<int64_t>::max();

struct SortKey {
  int64_t number = 0;
  uint32_t text = 0;  // offset of the folded value in the shared buffer
  uint32_t length = 0;
  int record = 0;
};

// The keys of `values`, record 1 first; their folded text goes to `folded`.
void MakeKeys(const std::vector<std::string_view>& values, Field field, std::string& folded,
              std::vector<SortKey>& keys) {
  size_t total = 0;
  for (std::string_view v : values) total += v.size();
  folded.clear();
  folded.reserve(total);
  keys.clear();
  keys.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string_view value = values[i];
    SortKey key;
    key.record = static_cast<int>(i) + 1;
    key.text = static_cast<uint32_t>(folded.size());
    if (field == Field::BaudRate) {
      const std::optional<int64_t> number = LeadingNumber(value);
      key.number = number ? *number : kNoNumber;
      // Values with a number sort by it alone.
      if (number) {
        keys.push_back(key);
        continue;
      }
    }
    key.length = static_cast<uint32_t>(value.size());
    for (char c : value) folded += static_cast<char>(Folded(c));
    keys.push_back(key);
  }
}

// Sorts the keys: one comparison is a few integer tests and a memcmp over
// bytes folded before the sort.
void SortKeys(const std::string& folded, std::vector<SortKey>& keys) {
  const char* const text = folded.data();
  std::sort(keys.begin(), keys.end(), [text](const SortKey& a, const SortKey& b) {
    if (a.number != b.number) return a.number < b.number;
    const int c = std::memcmp(text + a.text, text + b.text, std::min(a.length, b.length));
    if (c != 0) return c < 0;
    if (a.length != b.length) return a.length < b.length;
    return a.record < b.record;
  });
}

void AppendIndexEntry(int number, std::string& out) {
  if (number < 0 || number > 9999) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4d", number);
    out.append(buf, kIndexEntryLength);
    return;
  }
  char entry[kIndexEntryLength] = {' ', ' ', ' ', ' '};
  int at = kIndexEntryLength;
  do {
    entry[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  out.append(entry, kIndexEntryLength);
}

}  // namespace

std::string_view FieldOf(std::string_view record, const RecordLayout& layout, Field field) {
  const zvl::FieldPlace place = zvl::PlaceOf(layout, field);
  if (place.width == 0) return {};
  return record.substr(place.offset, place.width);
}

int CompareValues(Field field, std::string_view a, std::string_view b) {
  return Compare(field, a, b, zvl::kCp437Upper);
}

int CompareValuesAToZ(Field field, std::string_view a, std::string_view b) {
  return Compare(field, a, b, kAToZ);
}

std::vector<int> SortedRecordNumbers(const std::vector<std::string_view>& values, Field field) {
  std::string folded;
  std::vector<SortKey> keys;
  MakeKeys(values, field, folded, keys);
  SortKeys(folded, keys);
  std::vector<int> numbers;
  numbers.reserve(keys.size());
  for (const SortKey& key : keys) numbers.push_back(key.record);
  return numbers;
}

std::string IndexEntry(int number) {
  std::string entry;
  AppendIndexEntry(number, entry);
  return entry;
}

EntryValue ReadEntry(std::string_view entry) {
  EntryValue value;
  bool stopped = false;
  for (char c : entry) {
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      if (!stopped) value.number = value.number * 10 + (c - '0');
      continue;
    }
    stopped = true;
  }
  // Plain: digits in one run, blanks only around them.
  const size_t first = entry.find_first_not_of(' ');
  if (first != std::string_view::npos) {
    const size_t last = entry.find_last_not_of(' ');
    for (size_t i = first; i <= last; ++i) {
      if (entry[i] < '0' || entry[i] > '9') value.plain = false;
    }
  }
  return value;
}

DataFiles MakeDataFiles(const std::vector<Node>& nodes) {
  DataFiles files;
  // Room for them all, so that the record files' bytes never move.
  files.reserve(zvl::kDirectoryFileNames.size());
  // Both record files first; every index reads its values in place there.
  for (const RecordLayout* layout : zvl::kLayouts) {
    const auto length = static_cast<size_t>(layout->length);
    std::string bytes(nodes.size() * length, ' ');
    for (size_t k = 0; k < nodes.size(); ++k) PutRecord(nodes[k], *layout, bytes, k * length);
    files.emplace_back(std::string(layout->file), std::move(bytes));
  }
  std::vector<std::string_view> values;
  std::string folded;
  std::vector<SortKey> keys;
  for (const zvl::ListByOrder& index : zvl::kListByOrders) {
    const RecordLayout& layout = zvl::LayoutOf(index.list);
    const std::string_view records = files[index.list == zvl::List::State ? 0 : 1].second;
    const auto length = static_cast<size_t>(layout.length);
    values.clear();
    for (size_t k = 0; k < nodes.size(); ++k) {
      values.push_back(FieldOf(records.substr(k * length, length), layout, index.field));
    }
    MakeKeys(values, index.field, folded, keys);
    SortKeys(folded, keys);
    std::string bytes;
    bytes.reserve(keys.size() * kIndexEntryLength);
    for (const SortKey& key : keys) AppendIndexEntry(key.record, bytes);
    files.emplace_back(std::string(index.indexFile), std::move(bytes));
  }
  if (std::any_of(nodes.begin(), nodes.end(), [](const Node& n) { return !n.internet.empty(); })) {
    std::string bytes;
    bytes.reserve(nodes.size() * zvl::kInternetRecordLength);
    for (const Node& node : nodes) {
      bytes += zvl::EncodeInternetRecord(node[static_cast<size_t>(Field::NodeId)], node.internet);
    }
    files.emplace_back(std::string(zvl::kInternetFile), std::move(bytes));
  }
  return files;
}

std::vector<std::string_view> UnwrittenNames(const DataFiles& files) {
  const auto holds = [&](std::string_view name) {
    return std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.first == name; });
  };
  if (!holds(zvl::kStateLayout.file)) return {};
  std::vector<std::string_view> names;
  for (const std::string_view name : zvl::kDirectoryFileNames) {
    if (!holds(name)) names.push_back(name);
  }
  return names;
}

}  // namespace zvldata
