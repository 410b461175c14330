#include "zvldata/format/html_view.h"

#include <array>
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

// An order's name in the page's address: its field's NODES.csv column
// without the underscore ("hubid").
std::string AddressName(Field field) {
  std::string name(zvl::InfoOf(field).column);
  std::erase(name, '_');
  return name;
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

// One list's part of the page's data: its columns, records and orders.
bool ListJson(const DirectoryReader& read,
              const std::function<std::string(std::string_view)>& pathOf,
              const RecordLayout& layout, std::string_view internet, std::string& json,
              std::string& error) {
  std::string bytes;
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
            ",\"width\":" + std::to_string(zvl::WidthOf(slot.field)) + "}";
  }
  json += "],\"records\":[";
  for (int k = 0; k < count; ++k) {
    const std::string_view record =
        std::string_view(bytes).substr(static_cast<size_t>(k) * length, length);
    json += k > 0 ? ",[" : "[";
    for (size_t s = 0; s < layout.slots.size(); ++s) {
      if (s > 0) json += ',';
      json += JsonString(StoredText(FieldOf(record, layout, layout.slots[s].field)));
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
    json += (o > 0 ? "," : "") + std::string("{\"by\":") + JsonString(AddressName(option.field)) +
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
  }
  // The addresses the door would show: a record of INTERNET.DAT that is
  // not sound, or another BBS's, gives none.
  InternetFaults faults;
  const std::vector<zvl::InternetAddress> addresses = AddressesOf(internet, bytes, layout, faults);
  json += InternetOptionJson(addresses) + "]" + InternetRecordsJson(addresses) + "}";
  return true;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool TitleIsText(std::string_view title) {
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

}  // namespace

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
                          std::string_view title) {
  HtmlViewResult result;
  if (!TitleIsText(title)) {
    result.error = "the title holds a control character or is not UTF-8 text";
    return result;
  }
  std::string data =
      "{\"title\":" + JsonString(title) + ",\"fold\":" + JsonString(FoldPairs()) + ",\"lists\":[";
  std::string internet;  // empty for a directory without addresses
  if (!read(zvl::kInternetFile, internet, result.error)) return result;
  for (size_t l = 0; l < zvl::kLayouts.size(); ++l) {
    if (l > 0) data += ',';
    if (!ListJson(read, pathOf, *zvl::kLayouts[l], internet, data, result.error)) return result;
  }
  data += "]}";
  result.files.emplace_back(std::string(kHtmlIndexFile), HtmlIndexPage(HtmlEscape(title), data));
  result.files.emplace_back(std::string(kHtmlScriptFile), std::string(kHtmlScript));
  result.files.emplace_back(std::string(kHtmlStyleFile), std::string(kHtmlStyle));
  result.ok = true;
  return result;
}

HtmlViewResult MakeHtmlView(const Folder& folder, std::string_view title) {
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
      [&](std::string_view name) { return folder.PathOf(name); }, title);
}

HtmlViewResult MakeHtmlView(const DataFiles& files, std::string_view title) {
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
      [](std::string_view name) { return std::string(name); }, title);
}

}  // namespace zvldata
