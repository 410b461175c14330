/*
 * Converts internet flags to an InternetAddress and back. Reading goes in two passes: ReadValue
 * and PortOf check each flag's value, then links without a host take the one INA names, so INA may
 * stand anywhere among the flags. A flag that fails a check adds a message to the problems and is
 * dropped, and the others still count. Writing leaves out the hosts and ports that reading would
 * fill in again.
 */
#include "zvldata/format/internet_text.h"

#include <algorithm>
#include <optional>

#include "zvldata/base/text.h"

namespace zvldata {

using zvl::InternetAddress;
using zvl::InternetLink;
using zvl::Protocol;

namespace {

// The longest flag that can be sound: a flag name, a host and a port.
constexpr size_t kMaxFlagBytes = 3 + 1 + zvl::kMaxHostLength + 1 + 5;

std::string Shown(std::string_view text) { return "\"" + ShownInMessage(text, 40) + "\""; }

// The flag a message is about.
std::string Named(std::string_view flag) { return "internet flag " + Shown(flag); }

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A port in the flag: 1 to 5 digits, 1 to 65535.
std::optional<int> PortOf(std::string_view text, std::string_view flag, std::string& problem) {
  // The limit of five digits also keeps the sum below at 99999 or less, so it cannot overflow.
  // Leading zeros count as digits: "00080" is port 80, "000080" is refused.
  if (!AllDigits(text) || text.size() > 5) {
    problem = Named(flag) + ": " + Shown(text) + " is no port";
    return std::nullopt;
  }
  int port = 0;
  for (const char c : text) port = port * 10 + (c - '0');
  if (port < 1 || port > zvl::kMaxPort) {
    problem = Named(flag) + ": port " + std::to_string(port) + " is not 1 to 65535";
    return std::nullopt;
  }
  return port;
}

// What a value after "FLAG:" names: a port, a host, or a host and a port.
// False with the problem when it is none of them.
bool ReadValue(Protocol protocol, std::string_view flag, std::string_view value, std::string& host,
               int& port, std::string& problem) {
  // The value must not be empty, as front() needs a character; ReadInternetFlags turns away a flag
  // that ends at its ':' first.
  std::string_view hostText = value, portText;
  if (value.front() == '[') {
    const size_t close = value.find(']');
    if (close == std::string_view::npos) {
      problem = Named(flag) + ": an IPv6 address with no closing ']'";
      return false;
    }
    // The host keeps its brackets: "[::1]:2400" gives host "[::1]" and port 2400.
    hostText = value.substr(0, close + 1);
    const std::string_view rest = value.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        problem = Named(flag) + ": " + Shown(rest) + " after the IPv6 address";
        return false;
      }
      portText = rest.substr(1);
      if (portText.empty()) {
        problem = Named(flag) + ": names no port after the ':'";
        return false;
      }
    }
  } else if (AllDigits(value)) {
    // Digits alone are a port, never a host: "ITN:2323" is port 2323 on the host INA names.
    hostText = {};
    portText = value;
  } else {
    const size_t colon = value.find(':');
    if (colon != std::string_view::npos) {
      if (value.find(':', colon + 1) != std::string_view::npos) {
        problem = Named(flag) + ": too many ':' (an IPv6 address goes in brackets)";
        return false;
      }
      hostText = value.substr(0, colon);
      portText = value.substr(colon + 1);
      if (hostText.empty() || portText.empty()) {
        problem = Named(flag) + ": names " + (hostText.empty() ? "no host" : "no port") +
                  " next to the ':'";
        return false;
      }
    }
  }
  if (!portText.empty()) {
    // This also catches an INA value of digits alone, which was taken as a port above.
    if (protocol == Protocol::HostOnly) {
      problem = Named(flag) + ": INA takes no port";
      return false;
    }
    const std::optional<int> p = PortOf(portText, flag, problem);
    if (!p) return false;
    // Set before the host is checked, so a false return may leave a port behind; the caller drops
    // the flag then.
    port = *p;
  }
  if (!hostText.empty()) {
    if (!zvl::IsLinkHost(protocol, hostText)) {
      problem = Named(flag) + ": " + Shown(hostText) +
                " is no host name or address (letters, digits, '-' and '.', punycode for "
                "other letters, or an IPv6 address in brackets)";
      return false;
    }
    host = std::string(hostText);
  }
  return true;
}

// A link as its flag gave it, held back until all flags are read, because the INA that supplies
// its host may come later.
struct Pending {
  Protocol protocol;
  std::string host;  // empty: INA's
  int port;          // 0: the protocol's
};

}  // namespace

InternetAddress ReadInternetFlags(const std::vector<std::string_view>& flags, OtherFlags others,
                                  std::vector<std::string>& problems) {
  std::optional<std::string> ina;
  std::vector<Pending> pending;
  bool mailOnly = false;
  for (const std::string_view flag : flags) {
    if (flag.empty()) continue;
    const size_t colon = flag.find(':');
    const std::string_view name = flag.substr(0, colon);
    const std::optional<Protocol> protocol = zvl::ProtocolOfFlag(name);
    const bool mo = name == "MO";
    if (!protocol && !mo) {
      if (others == OtherFlags::kRefused) {
        problems.push_back(Shown(flag) +
                           " is no internet flag (INA, ITN, IBN, IFC, IVM, IFT, ITX, IUC, IMI, "
                           "ISE, IEM or MO)");
      }
      continue;
    }
    // Checked after the name, so a long flag of some other kind is not reported as an internet
    // flag that is too long.
    if (flag.size() > kMaxFlagBytes) {
      problems.push_back(Named(flag) + " is " + std::to_string(flag.size()) +
                         " bytes, longer than an internet flag can be; left out");
      continue;
    }
    const bool hasValue = colon != std::string_view::npos;
    const std::string_view value = hasValue ? flag.substr(colon + 1) : std::string_view();
    if (mo) {
      if (hasValue) {
        problems.push_back(Named(flag) + ": MO takes no value");
      } else {
        mailOnly = true;
      }
      continue;
    }
    if (hasValue && value.empty()) {
      problems.push_back(Named(flag) + " names nothing after the ':'");
      continue;
    }
    std::string host, problem;
    int port = 0;
    if (hasValue && !ReadValue(*protocol, flag, value, host, port, problem)) {
      problems.push_back(problem);
      continue;
    }
    if (*protocol == Protocol::HostOnly) {
      // A bare INA names no host; the first that names one is the host.
      if (!host.empty() && !ina) ina = host;
      continue;
    }
    pending.push_back({*protocol, host, port});
  }

  InternetAddress address;
  for (const Pending& p : pending) {
    InternetLink link{p.protocol, p.host, p.port};
    if (link.host.empty()) {
      if (!ina) continue;  // no host to use
      link.host = *ina;
    }
    // The default port goes in before the duplicate test, so a flag that spells it out and one
    // that omits it count as the same link.
    if (link.port == 0) link.port = zvl::InfoOf(p.protocol).defaultPort;
    if (std::find(address.links.begin(), address.links.end(), link) == address.links.end()) {
      address.links.push_back(std::move(link));
    }
  }
  // Stable, so links of one protocol keep the order of their flags.
  std::stable_sort(
      address.links.begin(), address.links.end(),
      [](const InternetLink& a, const InternetLink& b) { return a.protocol < b.protocol; });
  // INA's host gets an entry of its own only when no link uses it. It is added after the sort and
  // so stands last, the first to go when the links are cut to kMaxLinks.
  if (ina && std::none_of(address.links.begin(), address.links.end(),
                          [&](const InternetLink& l) { return l.host == *ina; })) {
    address.links.push_back({Protocol::HostOnly, *ina, 0});
  }
  if (address.links.size() > static_cast<size_t>(zvl::kMaxLinks)) {
    const size_t over = address.links.size() - zvl::kMaxLinks;
    problems.push_back(std::to_string(over) + (over == 1 ? " internet link" : " internet links") +
                       " more left out: the directory keeps " + std::to_string(zvl::kMaxLinks) +
                       " for one system");
    address.links.resize(zvl::kMaxLinks);
  }
  // MO says something about links, so it is dropped when none are left.
  address.mailOnly = mailOnly && !address.links.empty();
  return address;
}

std::vector<std::string_view> SplitFlags(std::string_view text) { return SplitAt(text, ','); }

std::string InternetFlagsText(const InternetAddress& address) {
  if (address.links.empty()) return {};
  // INA: the host no protocol uses, else the first link's that is a host
  // (a mailbox is no INA); none when every link is a mailbox.
  std::string_view ina;
  for (const InternetLink& link : address.links) {
    // A host-only link replaces a host picked earlier, wherever it stands; otherwise the first
    // host that qualifies stays.
    if (link.protocol == Protocol::HostOnly || (ina.empty() && zvl::IsInternetHost(link.host))) {
      ina = link.host;
    }
  }
  std::string text = ina.empty() ? "" : "INA:" + std::string(ina);
  for (const InternetLink& link : address.links) {
    if (link.protocol == Protocol::HostOnly) continue;
    text += (text.empty() ? "" : ",") + std::string(zvl::InfoOf(link.protocol).flag);
    // A link on INA's host omits it, as reading fills it in: two links on bbs.example, the second
    // on port 2400 instead of its default, become "INA:bbs.example,ITN,IBN:2400". With no INA,
    // each link writes its own host.
    if (link.host != ina) text += ":" + link.host;
    if (link.port != zvl::InfoOf(link.protocol).defaultPort)
      text += ":" + std::to_string(link.port);
  }
  // The leading comma is sound because at least one link exists here, so an INA or a protocol flag
  // is already written.
  if (address.mailOnly) text += ",MO";
  return text;
}

}  // namespace zvldata
