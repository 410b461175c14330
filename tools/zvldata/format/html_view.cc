#include "zvldata/format/html_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "directory/fields.h"
#include "directory/internet.h"
#include "directory/key_case.h"
#include "directory/orders.h"
#include "directory/records.h"
#include "kit/cp437.h"
#include "zvldata/base/folder.h"
#include "zvldata/base/text.h"
#include "zvldata/format/data_file.h"
#include "zvldata/format/html_assets.h"
#include "zvldata/format/html_internet.h"
#include "zvldata/format/html_table.h"
#include "zvldata/format/internet_records.h"

namespace zvldata {
namespace {

using zvl::Field;
using zvl::KeyCase;
using zvl::RecordLayout;

// What the page calls each key case.
std::string_view KeyCaseName(KeyCase k) {
  return k == KeyCase::UpperKey ? "upper" : k == KeyCase::UpperForCompare ? "compare" : "typed";
}

// The list's name in lower case: its name in the page's address.
std::string ListId(const RecordLayout& layout) {
  std::string id(layout.name);
  for (char& c : id) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return id;
}

// Stored CP437 bytes as text, one character for each byte, so that the
// page's searches compare what the door's compare byte for byte.
std::string StoredText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) zvl::AppendUtf8(text, zvl::Cp437ToUnicode(static_cast<unsigned char>(c)));
  return text;
}

// Which characters the door's search upper-cases, and into what: pairs of
// characters, for the page to fold typed text and fields the same way.
std::string FoldPairs() {
  std::string pairs;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string upper(1, zvl::UpperCp437(byte[0]));
    if (upper != byte) pairs += StoredText(byte) + StoredText(upper);
  }
  return pairs;
}

int SlotOf(const RecordLayout& layout, Field field) {
  for (size_t s = 0; s < layout.slots.size(); ++s) {
    if (layout.slots[s].field == field) return static_cast<int>(s);
  }
  return -1;
}

// One order as a page lists it without the script.
struct OrderTable {
  std::string by, name;
  std::vector<int> order;
};

// One list as its pages draw it: each record's row, and its orders.
struct ListTable {
  const RecordLayout* layout = nullptr;
  std::string id, head;
  std::string bytes;              // its data file
  std::vector<std::string> rows;  // record k's row at k - 1
  std::vector<OrderTable> orders;
};

// One list's part of the page's data: its columns, records (trailing
// blanks cut: the script pads them back to compare) and orders; and its
// rows and orders in `table`. A field the same as the same field of the
// same record of `first` (the list before, when there is one) is 0: the
// Hub List's IDs, names and phones are the State List's.
bool ListJson(const DirectoryReader& read,
              const std::function<std::string(std::string_view)>& pathOf,
              const RecordLayout& layout, std::string_view internet, const ListTable* first,
              std::string& json, ListTable& table, std::string& error) {
  std::string& bytes = table.bytes;
  if (!read(layout.file, bytes, error)) return false;
  const auto length = static_cast<size_t>(layout.length);
  if (bytes.size() % length != 0) {
    error = pathOf(layout.file) + ": " + std::to_string(bytes.size()) +
            " bytes is not a whole number of " + std::to_string(layout.length) + "-byte records";
    return false;
  }
  const int count = static_cast<int>(bytes.size() / length);

  json += "{\"id\":" + JsonString(ListId(layout)) +
          ",\"name\":" + JsonString(std::string(layout.name) + " List") + ",\"columns\":[";
  for (size_t s = 0; s < layout.slots.size(); ++s) {
    const zvl::Slot& slot = layout.slots[s];
    json += (s > 0 ? "," : "") + std::string("{\"label\":") + JsonString(slot.label) +
            ",\"width\":" + std::to_string(zvl::WidthOf(slot.field)) +
            ",\"cls\":" + JsonString(CellClass(slot.field)) + "}";
  }
  json += "],\"records\":[";
  const auto firstLength = first != nullptr ? static_cast<size_t>(first->layout->length) : 0;
  for (int k = 0; k < count; ++k) {
    const auto at = static_cast<size_t>(k);
    const std::string_view record = std::string_view(bytes).substr(at * length, length);
    const std::string_view before =
        first != nullptr && (at + 1) * firstLength <= first->bytes.size()
            ? std::string_view(first->bytes).substr(at * firstLength, firstLength)
            : std::string_view();
    json += k > 0 ? ",[" : "[";
    for (size_t s = 0; s < layout.slots.size(); ++s) {
      if (s > 0) json += ',';
      const zvl::Field field = layout.slots[s].field;
      const std::string value = TrimmedText(FieldOf(record, layout, field));
      const bool same = !before.empty() && SlotOf(*first->layout, field) >= 0 &&
                        TrimmedText(FieldOf(before, *first->layout, field)) == value;
      json += same ? "0" : JsonString(value);
    }
    json += ']';
  }
  json += "],\"options\":[";
  const std::span<const zvl::ListByOrder> orders = zvl::OrdersOf(layout.list);
  for (size_t o = 0; o < orders.size(); ++o) {
    const zvl::ListByOrder& option = orders[o];
    std::string index;
    if (!read(option.indexFile, index, error)) return false;
    // The records in the index's order, as the door lists them: entries it
    // could not show are left out, and at most as many as its order holds.
    std::vector<int> order;
    std::vector<bool> listed(static_cast<size_t>(count) + 1, false);
    for (size_t at = 0; at < index.size() && order.size() < static_cast<size_t>(zvl::kMaxRecords);
         at += zvl::kIndexEntryLength) {
      const int number =
          ReadEntry(std::string_view(index).substr(at, zvl::kIndexEntryLength)).number;
      if (number < 1 || number > count) continue;
      order.push_back(number);
      listed[static_cast<size_t>(number)] = true;
    }
    // A search tests every record, as the door's does: those the index
    // lacks follow, for the search only.
    std::vector<int> rest;
    for (int k = 1; k <= count; ++k) {
      if (!listed[static_cast<size_t>(k)]) rest.push_back(k);
    }
    // The search field's label: the sub-menu's pick text without its key.
    const std::string_view pick = option.pickText.substr(option.pickText.find('=') + 1);
    json += (o > 0 ? "," : "") + std::string("{\"by\":") + JsonString(FieldName(option.field)) +
            ",\"name\":" + JsonString(zvl::InfoOf(option.field).name) +
            ",\"pick\":" + JsonString(pick) +
            ",\"field\":" + std::to_string(SlotOf(layout, option.field)) +
            ",\"width\":" + std::to_string(zvl::WidthOf(option.field)) +
            ",\"keyCase\":" + JsonString(KeyCaseName(option.keyCase)) +
            ",\"phone\":" + (option.matchRule == zvl::MatchRule::PhonePrefix ? "true" : "false") +
            ",\"order\":[";
    for (size_t i = 0; i < order.size(); ++i) json += (i > 0 ? "," : "") + std::to_string(order[i]);
    json += "],\"rest\":[";
    for (size_t i = 0; i < rest.size(); ++i) json += (i > 0 ? "," : "") + std::to_string(rest[i]);
    json += "]}";
    table.orders.push_back(
        {FieldName(option.field), std::string(zvl::InfoOf(option.field).name), std::move(order)});
  }
  // The addresses the door would show: a record of INTERNET.DAT that is
  // not sound, or another BBS's, gives none.
  InternetFaults faults;
  const std::vector<zvl::InternetAddress> addresses = AddressesOf(internet, bytes, layout, faults);
  const std::string records = InternetRecordsJson(addresses);
  json += InternetOptionJson(addresses) + "]" + records + "}";
  table.layout = &layout;
  table.id = ListId(layout);
  table.head = TableHeadHtml(layout, !records.empty());
  table.rows.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    const auto at = static_cast<size_t>(k);
    table.rows.push_back(RecordRowHtml(
        layout, std::string_view(bytes).substr(at * length, length), k + 1, !records.empty(),
        at < addresses.size() && !addresses[at].empty() ? &addresses[at] : nullptr));
  }
  return true;
}

constexpr size_t kRowsABody = 100;

// The file name of `order`'s page: index.html for the first list's first.
std::string PageName(const std::vector<ListTable>& tables, const ListTable& table,
                     const OrderTable& order) {
  if (&table == &tables[0] && &order == &table.orders[0]) return std::string(kHtmlIndexFile);
  return table.id + "-" + order.by + ".html";
}

// An asset's file name with a hash of its bytes (64-bit FNV-1a), so that a
// cache that kept an older one asks again.
std::string AssetName(std::string_view stem, std::string_view bytes, std::string_view ext) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(stem) + "-" + std::string(hex, 12) + std::string(ext);
}

// How to read the lists: what the door's marks mean and how a search finds.
constexpr std::string_view kAbout =
    "<p class=\"note\">A state of ZZ is a system in another country. "
    "&lt;&lt; Hub? &gt;&gt; marks a system whose node ID is its hub ID: a hub, as far as the "
    "list tells. A search finds the records whose field begins with what is typed "
    "(letter case aside where the door ignores it), in the order of the list shown.</p>";

bool IsBlank(char c) { return c == ' ' || c == ',' || c == '-'; }

// `text` without the blanks, commas and dashes at either end.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ListShownText(std::string_view firstLine) {
  // Printable ASCII only: a control byte or a stray one is a blank, and a
  // run of blanks one.
  std::string line;
  for (const char c : firstLine.substr(0, 4 * kMaxListShownBytes)) {
    const auto b = static_cast<unsigned char>(c);
    const char shown = b > 0x20 && b < 0x7F ? c : ' ';
    if (shown != ' ' || !line.ends_with(' ')) line += shown;
  }
  std::string_view text = line;
  // The comment mark and the flag letter of a list's first line.
  if (text.starts_with(';')) text.remove_prefix(1);
  if (text.size() >= 2 &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
      text[1] == ' ') {
    text.remove_prefix(2);
  }
  std::string lower(text);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  std::string shown;
  if (const size_t at = lower.find("day number"); at != std::string::npos) {
    // The day number, without the CRC that follows it.
    size_t digit = at + std::string_view("day number").size();
    while (digit < text.size() && text[digit] == ' ') ++digit;
    size_t end = digit;
    while (end < text.size() && end < digit + 3 && text[end] >= '0' && text[end] <= '9') ++end;
    shown = std::string(Trimmed(text.substr(0, at)));
    if (end > digit)
      shown += (shown.empty() ? "day " : ", day ") + std::string(text.substr(digit, end - digit));
  } else {
    shown = std::string(Trimmed(text));
  }
  if (shown.size() > kMaxListShownBytes) shown = shown.substr(0, kMaxListShownBytes - 3) + "...";
  return shown;
}

bool IsHtmlTitle(std::string_view title) {
  if (title.size() > kMaxHtmlTitleBytes) return false;
  for (size_t at = 0; at < title.size();) {
    char32_t ch = 0;
    const size_t n = Utf8Sequence(title.substr(at), ch);
    if (n == 0 || ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch == 0x2028 || ch == 0x2029) {
      return false;
    }
    at += n;
  }
  return true;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (size_t at = 0; at < utf8.size(); ++at) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    // U+2028 and U+2029 end a line in older scripts' strings.
    if (c == 0xE2 && at + 2 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) == 0x80 &&
        (static_cast<unsigned char>(utf8[at + 2]) & 0xFE) == 0xA8) {
      out += static_cast<unsigned char>(utf8[at + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      at += 2;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

HtmlViewResult HtmlViewOf(const DirectoryReader& read,
                          const std::function<std::string(std::string_view)>& pathOf,
                          std::string_view title, std::string_view firstLine) {
  HtmlViewResult result;
  if (!IsHtmlTitle(title)) {
    result.error = "the title is longer than " + std::to_string(kMaxHtmlTitleBytes) +
                   " bytes, holds a control character or is not UTF-8 text";
    return result;
  }
  std::string data =
      "{\"title\":" + JsonString(title) + ",\"fold\":" + JsonString(FoldPairs()) + ",\"lists\":[";
  std::string internet;  // empty for a directory without addresses
  if (!read(zvl::kInternetFile, internet, result.error)) return result;
  std::vector<ListTable> tables(zvl::kLayouts.size());
  for (size_t l = 0; l < zvl::kLayouts.size(); ++l) {
    if (l > 0) data += ',';
    const ListTable* first = l > 0 ? &tables[0] : nullptr;
    if (!ListJson(read, pathOf, *zvl::kLayouts[l], internet, first, data, tables[l],
                  result.error)) {
      return result;
    }
  }
  data += "]}";
  const std::string script = AssetName("view", kHtmlScript, ".js");
  const std::string style = AssetName("view", kHtmlStyle, ".css");
  const std::string titleHtml = HtmlEscape(title);
  // Which list the directory holds and of what day: a feed that stopped
  // shows its last list's date.
  const std::string listShown = ListShownText(firstLine);
  const std::string about =
      (listShown.empty() ? std::string()
                         : "<p class=\"list-of\">From the " + HtmlEscape(listShown) + ".</p>") +
      std::string(kAbout);
  // Every order of both lists as a page of its own, the first in
  // index.html with the data the script searches: a reader without the
  // script follows the links between them.
  std::string nav;
  for (const ListTable& table : tables) {
    for (const OrderTable& order : table.orders) {
      nav += "<li><a href=\"" + PageName(tables, table, order) + "\">" +
             HtmlEscape(table.layout->name) + " List by " + HtmlEscape(order.name) + "</a></li>";
    }
  }
  std::string lists;
  for (const ListTable& table : tables) {
    lists += "<option value=\"" + table.id + "\"" + (&table == &tables[0] ? " selected" : "") +
             ">" + HtmlEscape(table.layout->name) + " List</option>";
  }
  for (const ListTable& table : tables) {
    for (const OrderTable& order : table.orders) {
      const bool first = &table == &tables[0] && &order == &table.orders[0];
      std::string bys;
      for (const OrderTable& other : table.orders) {
        bys += "<option value=\"" + other.by + "\"" + (&other == &order ? " selected" : "") + ">" +
               HtmlEscape(other.name) + "</option>";
      }
      // In bodies of a hundred rows, as the script draws them.
      std::string body = table.head + "<tbody>";
      for (size_t i = 0; i < order.order.size(); ++i) {
        if (i > 0 && i % kRowsABody == 0) body += "</tbody><tbody>";
        body += table.rows[static_cast<size_t>(order.order[i]) - 1];
      }
      body += "</tbody>";
      const std::string caption =
          HtmlEscape(table.layout->name) + " List, List By " + HtmlEscape(order.name);
      const size_t n = order.order.size();
      const std::string status = n == 0 ? "There is nothing to list in this option"
                                        : std::to_string(n) + (n == 1 ? " record" : " records");
      const std::string page = HtmlIndexPage({.titleHtml = titleHtml,
                                              .aboutHtml = about,
                                              .navHtml = nav,
                                              .listsHtml = lists,
                                              .bysHtml = bys,
                                              .captionHtml = caption,
                                              .statusHtml = status,
                                              .tableHtml = body,
                                              .dataJson = first ? std::string_view(data) : "null",
                                              .scriptName = script,
                                              .styleName = style});
      result.files.emplace_back(PageName(tables, table, order), page);
    }
  }
  result.files.emplace_back(script, std::string(kHtmlScript));
  result.files.emplace_back(style, std::string(kHtmlStyle));
  result.files.emplace_back(std::string(kHtmlTitleFile), std::string(title) + "\n");
  std::sort(result.files.begin(), result.files.end());
  result.ok = true;
  return result;
}

HtmlViewResult MakeHtmlView(const Folder& folder, std::string_view title,
                            std::string_view firstLine) {
  return HtmlViewOf(
      [&](std::string_view name, std::string& bytes, std::string& error) {
        if (name == zvl::kInternetFile) {
          bool present = false;
          return ReadInternetFile(folder, bytes, present, error);
        }
        if (ReadDataFile(folder, name, bytes, error)) return true;
        error = folder.PathOf(name) + ": " + error;
        return false;
      },
      [&](std::string_view name) { return folder.PathOf(name); }, title, firstLine);
}

HtmlViewResult MakeHtmlView(const DataFiles& files, std::string_view title,
                            std::string_view firstLine) {
  return HtmlViewOf(
      [&](std::string_view name, std::string& bytes, std::string& error) {
        for (const auto& [file, written] : files) {
          if (file != name) continue;
          bytes = written;
          return true;
        }
        // A directory without addresses writes no INTERNET.DAT.
        if (name == zvl::kInternetFile) {
          bytes.clear();
          return true;
        }
        error = std::string(name) + ": not written";
        return false;
      },
      [](std::string_view name) { return std::string(name); }, title, firstLine);
}

}  // namespace zvldata
