#include "zvldata/format/records.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "zvldata/base/text.h"

namespace zvldata {
namespace {

std::optional<int64_t> LeadingNumber(std::string_view value) {
  size_t i = value.find_first_not_of(' ');
  if (i == std::string_view::npos || value[i] < '0' || value[i] > '9') return std::nullopt;
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = n * 10 + (value[i] - '0');
  return n;
}

int CompareText(std::string_view a, std::string_view b) {
  const int c = UpperAscii(a).compare(UpperAscii(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string MakeRecord(const Node& node, const RecordLayout& layout) {
  std::string record(static_cast<size_t>(layout.length), ' ');
  for (int s = 0; s < layout.slotCount; ++s) {
    const Slot& slot = layout.slots[s];
    const std::string& value = node[static_cast<int>(slot.field)];
    record.replace(static_cast<size_t>(slot.offset), value.size(), value);
  }
  return record;
}

std::string_view FieldOf(std::string_view record, const RecordLayout& layout, Field field) {
  for (int s = 0; s < layout.slotCount; ++s) {
    if (layout.slots[s].field == field) {
      return record.substr(static_cast<size_t>(layout.slots[s].offset),
                           static_cast<size_t>(InfoOf(field).width));
    }
  }
  return {};
}

int CompareValues(Field field, std::string_view a, std::string_view b) {
  if (field == Field::Baud) {
    const std::optional<int64_t> na = LeadingNumber(a);
    const std::optional<int64_t> nb = LeadingNumber(b);
    if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    if (na) return -1;
    if (nb) return 1;
  }
  return CompareText(a, b);
}

std::vector<int> SortedRecordNumbers(const std::vector<std::string_view>& values, Field field) {
  std::vector<int> numbers(values.size());
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i) + 1;
  std::stable_sort(numbers.begin(), numbers.end(), [&](int a, int b) {
    return CompareValues(field, values[static_cast<size_t>(a - 1)],
                         values[static_cast<size_t>(b - 1)]) < 0;
  });
  return numbers;
}

std::string IndexEntry(int number) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%4d", number);
  return std::string(buf, kIndexEntryLength);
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
  std::vector<std::string> records[2];
  for (const RecordLayout* layout : {&kStateLayout, &kHubLayout}) {
    std::string bytes;
    auto& list = records[layout->list == List::State ? 0 : 1];
    for (const Node& node : nodes) {
      list.push_back(MakeRecord(node, *layout));
      bytes += list.back();
    }
    files.emplace_back(std::string(layout->file), std::move(bytes));
  }
  for (const IndexInfo& index : kIndexes) {
    const RecordLayout& layout = LayoutOf(index.list);
    const auto& list = records[index.list == List::State ? 0 : 1];
    std::vector<std::string_view> values;
    for (const std::string& record : list) values.push_back(FieldOf(record, layout, index.field));
    std::string bytes;
    for (int number : SortedRecordNumbers(values, index.field)) bytes += IndexEntry(number);
    files.emplace_back(std::string(index.file), std::move(bytes));
  }
  return files;
}

}  // namespace zvldata
