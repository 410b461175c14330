#include "zvldata/format/html_view.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/cp437.h"
#include "kit/letter_case.h"
#include "zvldata/base/folder.h"
#include "zvldata/base/text.h"
#include "zvldata/format/html_assets.h"
#include "zvldata/format/layout.h"

namespace zvldata {
namespace {

// How a search prepares the typed text, as the door's option does.
enum class KeyCase { Upper, UpperForCompare, AsTyped };

// One List By option of the door, as the page offers it.
struct PageOption {
  std::string_view by;    // its name in the page's address
  std::string_view name;  // "List By ..."
  std::string_view pick;  // the label of the search field
  Field field;
  std::string_view index;
  KeyCase keyCase;
  bool phone;  // an opening parenthesis only one side has is skipped
};

struct PageList {
  List list;
  std::string_view id;
  std::string_view name;
  std::array<std::string_view, 7> columns;  // one per slot of the record layout
  std::array<PageOption, 6> options;
  int optionCount;
};

using K = KeyCase;
constexpr std::array<PageList, 2> kPageLists = {{
    {List::State,
     "state",
     "State List",
     {"State", "City", "Hub ID", "Node ID", "BBS Name", "Phone Number", "Sysop Name"},
     {{{"state", "State", "Pick A Specific State", Field::State, "STATE.SDX", K::Upper, false},
       {"city", "City", "Pick A Specific City", Field::City, "CITY.SDX", K::UpperForCompare, false},
       {"hubid", "Hub ID", "Pick A Specific Hub ID", Field::HubId, "HUB.SDX", K::Upper, false},
       {"nodeid", "Node ID", "Pick A Specific Node ID", Field::NodeId, "NODEID.SDX", K::Upper,
        false},
       {"bbsname", "BBS Name", "Pick A Specific BBS Name", Field::BbsName, "BBSNAME.SDX",
        K::UpperForCompare, false},
       {"phone", "Phone Number", "Pick A Specific Area Code", Field::Phone, "PHONE.SDX", K::AsTyped,
        true}}},
     6},
    {List::Hub,
     "hub",
     "Hub List",
     {"HUB", "Node ID", "BBS Name", "Phone Number", "Baud", "Sysop Name", ""},
     {{{"hubid", "Hub ID", "Pick A Specific Hub ID", Field::HubId, "HUB.HDX", K::Upper, false},
       {"nodeid", "Node ID", "Pick A Specific Node ID", Field::NodeId, "NODEID.HDX", K::Upper,
        false},
       {"bbsname", "BBS Name", "Pick A Specific BBS Name", Field::BbsName, "BBSNAME.HDX",
        K::UpperForCompare, false},
       {"phone", "Phone Number", "Pick A Specific Phone Number", Field::Phone, "PHONE.HDX",
        K::AsTyped, true},
       {"baud", "Baud Rate", "Pick A Specific Baud Rate", Field::Baud, "BAUD.HDX", K::AsTyped,
        false}}},
     5},
}};

std::string_view KeyCaseName(KeyCase k) {
  return k == K::Upper ? "upper" : k == K::UpperForCompare ? "compare" : "typed";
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
  for (int s = 0; s < layout.slotCount; ++s) {
    if (layout.slots[static_cast<size_t>(s)].field == field) return s;
  }
  return -1;
}

// One list's part of the page's data: its columns, records and options.
bool ListJson(const DirectoryReader& read,
              const std::function<std::string(std::string_view)>& pathOf, const PageList& page,
              std::string& json, std::string& error) {
  const RecordLayout& layout = LayoutOf(page.list);
  std::string bytes;
  if (!read(layout.file, bytes, error)) return false;
  const auto length = static_cast<size_t>(layout.length);
  if (bytes.size() % length != 0) {
    error = pathOf(layout.file) + ": " + std::to_string(bytes.size()) +
            " bytes is not a whole number of " + std::to_string(layout.length) + "-byte records";
    return false;
  }
  const int count = static_cast<int>(bytes.size() / length);

  json +=
      "{\"id\":" + JsonString(page.id) + ",\"name\":" + JsonString(page.name) + ",\"columns\":[";
  for (int s = 0; s < layout.slotCount; ++s) {
    const Field field = layout.slots[static_cast<size_t>(s)].field;
    json += (s > 0 ? "," : "") + std::string("{\"label\":") +
            JsonString(page.columns[static_cast<size_t>(s)]) +
            ",\"width\":" + std::to_string(InfoOf(field).width) + "}";
  }
  json += "],\"records\":[";
  for (int k = 0; k < count; ++k) {
    const std::string_view record =
        std::string_view(bytes).substr(static_cast<size_t>(k) * length, length);
    json += k > 0 ? ",[" : "[";
    for (int s = 0; s < layout.slotCount; ++s) {
      if (s > 0) json += ',';
      json += JsonString(
          StoredText(FieldOf(record, layout, layout.slots[static_cast<size_t>(s)].field)));
    }
    json += ']';
  }
  json += "],\"options\":[";
  for (int o = 0; o < page.optionCount; ++o) {
    const PageOption& option = page.options[static_cast<size_t>(o)];
    std::string index;
    if (!read(option.index, index, error)) return false;
    // The records in the index's order, as the door lists them: entries it
    // could not show are left out, and at most as many as its order holds.
    std::vector<int> order;
    std::vector<bool> listed(static_cast<size_t>(count) + 1, false);
    for (size_t at = 0; at < index.size() && order.size() < static_cast<size_t>(kMaxRecords);
         at += kIndexEntryLength) {
      const int number = ReadEntry(std::string_view(index).substr(at, kIndexEntryLength)).number;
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
    json += (o > 0 ? "," : "") + std::string("{\"by\":") + JsonString(option.by) +
            ",\"name\":" + JsonString(option.name) + ",\"pick\":" + JsonString(option.pick) +
            ",\"field\":" + std::to_string(SlotOf(layout, option.field)) +
            ",\"width\":" + std::to_string(InfoOf(option.field).width) +
            ",\"keyCase\":" + JsonString(KeyCaseName(option.keyCase)) +
            ",\"phone\":" + (option.phone ? "true" : "false") + ",\"order\":[";
    for (size_t i = 0; i < order.size(); ++i) json += (i > 0 ? "," : "") + std::to_string(order[i]);
    json += "],\"rest\":[";
    for (size_t i = 0; i < rest.size(); ++i) json += (i > 0 ? "," : "") + std::to_string(rest[i]);
    json += "]}";
  }
  json += "]}";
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
  for (size_t l = 0; l < kPageLists.size(); ++l) {
    if (l > 0) data += ',';
    if (!ListJson(read, pathOf, kPageLists[l], data, result.error)) return result;
  }
  data += "]}";
  result.files.emplace_back(std::string(kHtmlIndexFile), HtmlIndexPage(HtmlEscape(title), data));
  result.files.emplace_back(std::string(kHtmlScriptFile), std::string(kHtmlScript));
  result.files.emplace_back(std::string(kHtmlStyleFile), std::string(kHtmlStyle));
  result.ok = true;
  return result;
}

HtmlViewResult MakeHtmlView(const std::string& dir, std::string_view title) {
  // Every file from one folder: a replacement meanwhile swaps in another.
  const Folder folder(dir);
  return HtmlViewOf(
      [&](std::string_view name, std::string& bytes, std::string& error) {
        int code = 0;
        if (folder.Read(name, bytes, code)) return true;
        error = folder.PathOf(name) + ": " + std::strerror(code);
        return false;
      },
      [&](std::string_view name) { return folder.PathOf(name); }, title);
}

}  // namespace zvldata
