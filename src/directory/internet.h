#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directory/fields.h"

namespace zvl {

// How a BBS is reached over the internet, as its nodelist's internet flags
// say: each way a protocol at a host and port.
enum class Protocol {
  Telnet,
  Binkp,
  Ifcico,
  Vmodem,
  Ftp,
  TransX,
  Uuencode,
  Mime,
  Seadog,
  Email,
  HostOnly,  // INA with no protocol flag to use it
};

struct ProtocolInfo {
  Protocol protocol;
  std::string_view flag;       // the nodelist's flag, as the address file stores it
  std::string_view shortName;  // in the door's list of mail links; empty for HostOnly
  std::string_view label;      // on the web page
  int defaultPort;             // 0: none
};

// In the order a record keeps its links: telnet, the one a caller can use,
// first.
inline constexpr auto kProtocols = std::to_array<ProtocolInfo>({
    {Protocol::Telnet, "ITN", "telnet", "telnet", 23},
    {Protocol::Binkp, "IBN", "binkp", "binkp", 24554},
    {Protocol::Ifcico, "IFC", "ifcico", "ifcico", 60179},
    {Protocol::Vmodem, "IVM", "vmodem", "vmodem", 3141},
    {Protocol::Ftp, "IFT", "ftp", "ftp", 21},
    {Protocol::TransX, "ITX", "e-mail", "e-mail (TransX)", 0},
    {Protocol::Uuencode, "IUC", "e-mail", "e-mail (uuencode)", 0},
    {Protocol::Mime, "IMI", "e-mail", "e-mail (MIME)", 0},
    {Protocol::Seadog, "ISE", "e-mail", "e-mail (SEAdog)", 0},
    {Protocol::Email, "IEM", "e-mail", "e-mail", 0},
    {Protocol::HostOnly, "INA", "", "internet host", 0},
});

constexpr const ProtocolInfo& InfoOf(Protocol protocol) {
  return kProtocols[static_cast<size_t>(protocol)];
}
static_assert([] {
  for (size_t i = 0; i < kProtocols.size(); ++i) {
    if (static_cast<size_t>(kProtocols[i].protocol) != i) return false;
  }
  return true;
}());

// The mail forms: their "host" may be a mailbox (user@host).
constexpr bool IsMailForm(Protocol p) {
  return p == Protocol::TransX || p == Protocol::Uuencode || p == Protocol::Mime ||
         p == Protocol::Seadog || p == Protocol::Email;
}

// The protocol whose flag is `flag` (any letter case); none for others.
std::optional<Protocol> ProtocolOfFlag(std::string_view flag);

struct InternetLink {
  Protocol protocol = Protocol::HostOnly;
  std::string host;  // a host name, an IPv4 address or [an IPv6 one]; a mailbox for mail forms
  int port = 0;      // 0: none (HostOnly, a mail form given no port)
  bool operator==(const InternetLink&) const = default;
};

struct InternetAddress {
  std::vector<InternetLink> links;  // in the order of kProtocols, at most kMaxLinks
  bool mailOnly = false;            // MO: the system takes no human callers
  bool empty() const { return links.empty(); }
  bool operator==(const InternetAddress&) const = default;
};

// The link a caller may use: telnet, unless the system takes mail only.
const InternetLink* CallerLink(const InternetAddress& address);

// The host a screen names first: the caller's link's, else the first link's.
std::string_view ShownHost(const InternetAddress& address);

// What a host may be: a name of letters, digits and '-' in at least two
// labels (the last not all digits; punycode for other letters), an IPv4
// address, or an IPv6 address in brackets; at most kMaxHostLength bytes.
bool IsInternetHost(std::string_view host);
// user@host: the user part of letters, digits and . _ + -.
bool IsMailbox(std::string_view text);
// Whether `host` may stand in a link of `protocol`.
bool IsLinkHost(Protocol protocol, std::string_view host);

// DNS names are at most 253 characters: so is every host the file keeps.
inline constexpr int kMaxHostLength = 253;
inline constexpr int kMaxPort = 65535;
// Links kept for one BBS; more are left out.
inline constexpr int kMaxLinks = 4;

// INTERNET.DAT: one record for each record of STATE.DAT and of HUB.DAT, in
// their order (record k of the one belongs to record k of the others), each
// carrying its BBS's node ID so a record that does not belong is told. A
// directory without the file holds no addresses. Every field is ASCII text,
// blank-padded:
//
//   offset  width  what
//   0       8      node ID, as in the record it belongs to
//   8       1      "M": the system takes mail only; blank otherwise
//   9       261    link 1: flag (3, "ITN"), port (5, right-aligned digits;
//                  blank for none), host (253, left-aligned)
//   270     261    link 2, and so on to link 4; a link not used is blank
inline constexpr std::string_view kInternetFile = "INTERNET.DAT";
inline constexpr int kInternetMarkOffset = 8;
inline constexpr int kLinksOffset = 9;
inline constexpr int kLinkFlagWidth = 3;
inline constexpr int kLinkPortWidth = 5;
inline constexpr int kLinkLength = kLinkFlagWidth + kLinkPortWidth + kMaxHostLength;
inline constexpr int kInternetRecordLength = kLinksOffset + kMaxLinks * kLinkLength;
static_assert(kInternetMarkOffset == kFields[static_cast<size_t>(Field::NodeId)].width);

// One record's bytes for the BBS with the stored node ID `nodeId`.
std::string EncodeInternetRecord(std::string_view nodeId, const InternetAddress& address);

// Reads a record as the writer makes them: empty, or why the record is not
// sound (for messages: plain ASCII, no byte of the record in it).
struct InternetRecord {
  std::string nodeId;
  InternetAddress address;
};
std::string DecodeInternetRecord(std::string_view record, InternetRecord& out);

}  // namespace zvl
