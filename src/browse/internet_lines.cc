#include "browse/internet_lines.h"

#include <optional>
#include <string>
#include <vector>

#include "browse/record_pieces.h"
#include "core/door.h"
#include "data/internet_file.h"

namespace zvl {
namespace {

// The columns: host 1 to 48, telnet port 49 to 56, mail links 57 to 79.
constexpr std::string_view kLabels =
    "Internet Address                                Telnet  Mail Links";
constexpr size_t kHostWidth = 46;
constexpr size_t kPortWidth = 5;
constexpr size_t kMailWidth = 23;
static_assert(kHostWidth + 2 + kPortWidth + 3 + kMailWidth == 79);

// CP437 "»": the value goes on past its column.
constexpr char kCutMark = '\xAF';

// `text` in `width` columns: padded with blanks, or cut and marked.
std::string Fitted(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  if (text.size() > width) {
    out.resize(width - 1);
    out += kCutMark;
  }
  out.resize(width, ' ');
  return out;
}

// The mail links by name, each once, and whether the system takes callers.
std::string MailLinks(const InternetAddress& address) {
  std::vector<std::string_view> names;
  for (const InternetLink& link : address.links) {
    const std::string_view name = InfoOf(link.protocol).shortName;
    if (link.protocol == Protocol::Telnet || name.empty()) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string text;
  for (const std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  if (address.mailOnly) text = text.empty() ? "mail only" : text + " (mail only)";
  return text.empty() ? "-" : text;
}

}  // namespace

void ShowInternetLines(Door& door, const InternetAddress& address) {
  DoorKit& kit = door.kit;
  const InternetLink* telnet = CallerLink(address);
  ShowLastPiece(kit, 1, std::string(kLabels));
  ShowPiece(kit, 3, Fitted(ShownHost(address), kHostWidth) + "  ");
  ShowPiece(kit, 2,
            Fitted(telnet != nullptr ? std::to_string(telnet->port) : "-", kPortWidth) + "   ");
  const std::string mail = MailLinks(address);
  ShowLastPiece(kit, 7, mail.size() > kMailWidth ? Fitted(mail, kMailWidth) : mail);
}

void ShowInternetLinesOf(Door& door, long number, std::string_view nodeId) {
  if (const std::optional<InternetAddress> address = InternetAddressOf(door, number, nodeId)) {
    ShowInternetLines(door, *address);
  }
}

}  // namespace zvl
