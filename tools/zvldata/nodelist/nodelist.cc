#include "zvldata/nodelist/nodelist.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "directory/fields.h"
#include "directory/records.h"
#include "kit/cp437.h"
#include "zvldata/base/csv.h"
#include "zvldata/base/text.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/internet_flags.h"
#include "zvldata/nodelist/location.h"

namespace zvldata {
namespace {

using zvl::Field;
using zvl::InfoOf;

enum class Keyword { Node, Pvt, Hold, Down, Zone, Region, Host, Hub, Boss, Point, Unknown };

constexpr std::pair<std::string_view, Keyword> kKeywords[] = {
    {"PVT", Keyword::Pvt},   {"HOLD", Keyword::Hold},     {"DOWN", Keyword::Down},
    {"ZONE", Keyword::Zone}, {"REGION", Keyword::Region}, {"HOST", Keyword::Host},
    {"HUB", Keyword::Hub},   {"BOSS", Keyword::Boss},     {"POINT", Keyword::Point}};

// Whether `field` is `upper` in any letter case.
bool IsWord(std::string_view field, std::string_view upper) {
  if (field.size() != upper.size()) return false;
  for (size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) return false;
  }
  return true;
}

Keyword KeywordOf(std::string_view field) {
  if (field.empty()) return Keyword::Node;
  for (const auto& [word, keyword] : kKeywords) {
    if (IsWord(field, word)) return keyword;
  }
  return Keyword::Unknown;
}

// Plain digits only, five at most, so the result is 0 to 99999. A caller with a lower limit checks
// it itself, as StatedCrc does.
std::optional<long> NumberOf(std::string_view field) {
  if (field.empty() || field.size() > 5) return std::nullopt;
  long n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Into `fields`, which keeps its room from one line to the next.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

std::string HexByte(unsigned char b) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 15];
}

// A field for a message.
std::string Shown(std::string_view field) { return ShownInMessage(field, 24); }

// A negative zone means no Zone line has come yet, and the address is then written without one.
std::string Address(long zone, long net, long node) {
  std::string a = std::to_string(net) + "/" + std::to_string(node);
  return zone >= 0 ? std::to_string(zone) + ":" + a : a;
}

bool Contains(const std::vector<long>& list, long value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Builds the records, each as stored and as one CSV row.
class Importer {
 public:
  // Room made at once for what `lines` can give: a row is no longer than
  // its entry, and an import keeps no more records than a list may hold.
  Importer(NodelistImport& result, Charset charset, Made made,
           const std::vector<std::string_view>& lines)
      : result_(result), charset_(charset), csv_(made != Made::Records) {
    if (csv_) {
      size_t bytes = 0;
      for (std::string_view line : lines) bytes += line.size() + 1;
      result_.csv.reserve(bytes + 64);
      result_.csv = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
    }
    result_.nodes.reserve(std::min(lines.size(), static_cast<size_t>(zvl::kMaxRecords)));
  }

  // A field's bytes with control bytes replaced (and noted), in CP437.
  std::string Clean(std::string_view raw, int line, std::string_view label) {
    // Most fields are printable ASCII, which both steps keep as it is.
    if (std::all_of(raw.begin(), raw.end(), [](char c) {
          const auto b = static_cast<unsigned char>(c);
          return !IsControl(b) && b < 0x80;
        })) {
      return std::string(raw);
    }
    std::string out(raw);
    for (char& c : out) {
      const auto b = static_cast<unsigned char>(c);
      if (!IsControl(b)) continue;
      result_.warnings.Add({line, "control byte " + HexByte(b) + " in the " + std::string(label) +
                                      " replaced with '?'"});
      ++result_.bytesReplaced;
      c = '?';
    }
    return ListTextToCp437(out, charset_, result_.lettersReplaced);
  }

  // One value for the row: blanks at either end dropped, cut to the field's
  // width (counted), written the way dump writes it.
  void Add(std::string_view bytes, Field field) {
    const int width = InfoOf(field).width;
    size_t first = bytes.find_first_not_of(' ');
    if (first == std::string_view::npos) first = bytes.size();
    bytes.remove_prefix(first);
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    if (static_cast<int>(bytes.size()) > width) {
      ++result_.fieldsCut;
      bytes = bytes.substr(0, static_cast<size_t>(width));
      while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    }
    if (Full()) return;
    node_[static_cast<int>(field)] = StoredValue(bytes, width);
    if (!csv_) return;
    std::string& row = result_.csv;
    if (field != Field::State) row += ',';
    // A field of z over its whole width is what an empty value is stored as.
    if (static_cast<int>(bytes.size()) == width &&
        bytes.find_first_not_of('z') == std::string_view::npos) {
      return;
    }
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      AppendCsvValue(row, bytes);
      return;
    }
    std::string utf8;
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        utf8 += c;
      } else {
        zvl::AppendUtf8(utf8, zvl::Cp437ToUnicode(b));
      }
    }
    AppendCsvValue(row, utf8);
  }

  void Internet(zvl::InternetAddress address) { node_.internet = std::move(address); }

  void EndRow() {
    if (Full()) {
      ++result_.records;
      return;
    }
    if (csv_) result_.csv += '\n';
    result_.nodes.push_back(std::move(node_));
    node_ = {};
    ++result_.records;
  }

 private:
  // Past what a directory holds, records are only counted: the import is
  // refused, and a list of a million entries costs no more than its bytes.
  bool Full() const { return result_.records >= zvl::kMaxRecords; }

  NodelistImport& result_;
  Charset charset_;
  bool csv_;  // the CSV is made too (the records always: its internet column is theirs)
  Node node_;
};

std::string Blanks(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

bool IsNorthAmerican(std::string_view p) {
  // The length test comes first and makes the fixed positions below valid. "1-512-555-0100" has 14
  // characters, with dashes at 1, 5 and 9.
  if (p.size() != 14 || p.substr(0, 2) != "1-" || p[5] != '-' || p[9] != '-') return false;
  for (size_t i : {2, 3, 4, 6, 7, 8, 10, 11, 12, 13}) {
    if (p[i] < '0' || p[i] > '9') return false;
  }
  return true;
}

// The phone text we store, and whether it replaces what the list wrote.
std::string PhoneText(const std::string& phone, bool& replaced) {
  replaced = false;
  if (IsNorthAmerican(phone)) {
    std::string text = "(";
    text.append(phone, 2, 3).append(") ").append(phone, 6, 3).append("-").append(phone, 10, 4);
    return text;
  }
  if (phone == "000" || phone.rfind("000-", 0) == 0) {
    replaced = true;
    return std::string(kInternetPhone);
  }
  if (phone.size() > static_cast<size_t>(InfoOf(Field::PhoneNumber).width)) {
    replaced = true;
    return std::string(kLongPhone);
  }
  return phone;
}

}  // namespace

// The lines are views into `bytes`, which must outlive them. Everything from the first 1A byte on
// is ignored.
std::vector<std::string_view> SplitListLines(std::string_view bytes) {
  const size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // A last line without a line feed still counts, and a final line feed starts no extra line:
    // "a\r\nb" gives two lines, "a\r\n" one.
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

// The CRC of byte b followed by k zero bytes, in kCrcTables[k][b], worked
// out bit by bit once: eight bytes then cost eight independent look-ups
// rather than a chain of eight.
constexpr std::array<std::array<uint16_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<uint16_t, 256>, 8> tables{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned crc = b << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
    tables[0][b] = static_cast<uint16_t>(crc);
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned before = tables[k - 1][b];
      tables[k][b] = static_cast<uint16_t>((before << 8) ^ tables[0][before >> 8]);
    }
  }
  return tables;
}();

uint16_t Crc16(std::string_view bytes, uint16_t crc) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  const auto& t = kCrcTables;
  for (; n >= 8; p += 8, n -= 8) {
    crc = static_cast<uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^
                                t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
  }
  for (; n > 0; ++p, --n) crc = static_cast<uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p]);
  return crc;
}

uint16_t ListCrc(const std::vector<std::string_view>& lines) {
  uint16_t crc = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    crc = Crc16(lines[i], crc);
    crc = Crc16("\r\n", crc);
  }
  return crc;
}

std::optional<uint16_t> StatedCrc(std::string_view firstLine) {
  if (firstLine.empty() || firstLine[0] != ';') return std::nullopt;
  // The last colon, since the text before it may hold others. A line ending in "Day number 122 :
  // 04567" gives 4567.
  const size_t colon = firstLine.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view number = firstLine.substr(colon + 1);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
    number.remove_suffix(1);
  const std::optional<long> n = NumberOf(number);
  // Five digits reach 99999, so values above 65535 must be refused before the cast.
  if (!n || *n > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*n);
}

NodelistImport ReadNodelist(const std::vector<std::string_view>& lines, const Selection& selection,
                            const ReadRules& rules, Made made) {
  NodelistImport result;
  Importer importer(result, rules.charset, made, lines);

  // Where we are in the list, and the coordinators above the next entry
  // ("net/0" or "net/node"; empty when there is none).
  long zone = -1, net = -1;
  std::string zoneHub, regionHub, hostHub, hub;
  bool inPoints = false;  // below a Boss line, up to the next coordinator
  // Node ID -> its first line; Zone lines and Region lines each apart.
  std::unordered_map<std::string, int> seen, seenZone, seenRegion;
  std::vector<std::string_view> fields;

  for (size_t index = 0; index < lines.size(); ++index) {
    const int line = static_cast<int>(index) + 1;
    std::string_view text = lines[index];
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text[0] == ';') continue;

    SplitFields(text, fields);
    const Keyword keyword = KeywordOf(fields[0]);
    if (keyword == Keyword::Boss) {
      inPoints = true;
      continue;
    }
    if (keyword == Keyword::Unknown) {
      result.problems.Add(
          {line, "unknown keyword \"" + Shown(fields[0]) +
                     "\" (expected none, Zone, Region, Host, Hub, Pvt, Hold or Down)"});
      continue;
    }
    if (fields.size() < 7) {
      result.problems.Add({line, "an entry has " + std::to_string(fields.size()) +
                                     " fields; it needs at least 7 (keyword, number, name, "
                                     "location, sysop, phone, baud)"});
      continue;
    }
    const std::optional<long> number = NumberOf(fields[1]);
    if (!number) {
      result.problems.Add(
          {line, "\"" + Shown(fields[1]) + "\" is not a node, net, region or zone number"});
      continue;
    }

    // The context this line sets, and the entry's own net for --net.
    long entryNet = net;
    switch (keyword) {
      case Keyword::Zone:
        zone = net = *number;
        entryNet = -1;
        zoneHub = std::to_string(*number) + "/0";
        regionHub.clear();
        hostHub.clear();
        hub.clear();
        inPoints = false;
        break;
      case Keyword::Region:
        net = *number;
        entryNet = -1;
        regionHub = std::to_string(*number) + "/0";
        hostHub.clear();
        hub.clear();
        inPoints = false;
        break;
      case Keyword::Host:
        net = entryNet = *number;
        hostHub = std::to_string(*number) + "/0";
        hub.clear();
        inPoints = false;
        break;
      case Keyword::Hub:
        if (net >= 0) hub = std::to_string(net) + "/" + std::to_string(*number);
        inPoints = false;
        break;
      default:
        break;
    }
    if (inPoints || keyword == Keyword::Point) {
      ++result.points;
      continue;
    }
    if (net < 0) {
      result.problems.Add({line, "an entry before any Zone, Region or Host line has no net"});
      continue;
    }

    const bool isCoordinator =
        keyword == Keyword::Zone || keyword == Keyword::Region || keyword == Keyword::Host;
    const long node = isCoordinator ? 0 : *number;
    if ((!selection.zones.empty() && !Contains(selection.zones, zone)) ||
        (!selection.nets.empty() && !Contains(selection.nets, entryNet))) {
      ++result.outside;
      continue;
    }
    if (keyword == Keyword::Down && !selection.includeDown) {
      ++result.down;
      continue;
    }
    const std::string nodeId = std::to_string(net) + "/" + std::to_string(node);
    const std::string& hubId = !hub.empty()         ? hub
                               : !hostHub.empty()   ? hostHub
                               : !regionHub.empty() ? regionHub
                                                    : zoneHub;
    const int idWidth = InfoOf(Field::NodeId).width;
    if (static_cast<int>(nodeId.size()) > idWidth || static_cast<int>(hubId.size()) > idWidth) {
      const bool own = static_cast<int>(nodeId.size()) > idWidth;
      result.warnings.Add({line, Address(zone, net, node) + " left out: its " +
                                     (own ? "node ID " + nodeId : "hub ID " + hubId) +
                                     " is longer than the " + std::to_string(idWidth) +
                                     " characters the directory holds"});
      ++result.addressTooLong;
      continue;
    }
    // A network whose zone also has a region and a net of its number (Zone
    // 21, Region 21, Host 21) numbers all three 21/0: its own structure,
    // not a conflict worth a weekly word. Two zones, regions or hosts of
    // one number are.
    auto& ids = keyword == Keyword::Zone     ? seenZone
                : keyword == Keyword::Region ? seenRegion
                                             : seen;
    // Past what a directory holds the import is refused: no ID is kept.
    if (result.records < zvl::kMaxRecords) {
      const auto [at, fresh] = ids.emplace(nodeId, line);
      if (!fresh) {
        result.warnings.Add({line, "node ID " + nodeId + " is already at line " +
                                       std::to_string(at->second) + "; both are kept"});
      }
    }

    const Filing place = FilingOf(importer.Clean(fields[3], line, "location"), zone, rules.naZones);
    bool replaced = false;
    const std::string phone = PhoneText(importer.Clean(fields[5], line, "phone"), replaced);
    if (replaced) ++result.phonesReplaced;

    importer.Add(place.state, Field::State);
    importer.Add(Blanks(place.city), Field::City);
    importer.Add(hubId, Field::HubId);
    importer.Add(nodeId, Field::NodeId);
    importer.Add(Blanks(importer.Clean(fields[2], line, "name")), Field::BbsName);
    importer.Add(phone, Field::PhoneNumber);
    importer.Add(importer.Clean(fields[6], line, "baud rate"), Field::BaudRate);
    importer.Add(Blanks(importer.Clean(fields[4], line, "sysop name")), Field::SysopName);
    importer.Internet(InternetOfEntry(fields, line, result.warnings));
    importer.EndRow();
  }
  AddInternetColumn(result);
  return result;
}

}  // namespace zvldata
