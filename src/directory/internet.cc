/*
 * Checks internet hosts and mailboxes, and turns a BBS's address into a fixed-width record and
 * back. The host checks build on one another: a link's host is tried as an internet host, which
 * goes to the IPv6, IPv4 or name test by its characters, and a mail form may be a mailbox instead.
 * Encoding lays the fields out as given, cut to their widths. Decoding puts each slot through the
 * flag, port and host checks, then the rules between links, and returns at the first one broken.
 */
#include "directory/internet.h"

namespace zvl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Four decimal parts of 0 to 255, no leading zeros.
bool IsIpv4(std::string_view s) {
  int parts = 0;
  size_t at = 0;
  for (;;) {
    const size_t dot = s.find('.', at);
    const std::string_view part = s.substr(at, dot == std::string_view::npos ? dot : dot - at);
    // An empty part is a leading, trailing or doubled dot. At most three digits also keeps the
    // value under 1000.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    int value = 0;
    for (const char c : part) {
      if (!IsDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  return parts == 4;
}

// Groups of one to four hex digits, at most one "::", an IPv4 address as
// the last two groups allowed.
bool IsIpv6(std::string_view s) {
  // The shortest form is "::"; the longest is six full groups with their colons (30) and a 15-byte
  // IPv4 address.
  if (s.size() < 2 || s.size() > 45) return false;
  int groups = 0;
  bool gap = false;
  size_t at = 0;
  // A leading "::" is taken here because the loop below refuses an empty group.
  if (s.substr(0, 2) == "::") {
    gap = true;
    at = 2;
    if (at == s.size()) return true;
  } else if (s[0] == ':') {
    return false;
  }
  while (at < s.size()) {
    const size_t colon = s.find(':', at);
    const std::string_view part =
        s.substr(at, colon == std::string_view::npos ? colon : colon - at);
    if (colon == std::string_view::npos && part.find('.') != std::string_view::npos) {
      if (!IsIpv4(part)) return false;
      groups += 2;
      break;
    }
    if (part.empty() || part.size() > 4) return false;
    for (const char c : part) {
      if (!IsHex(c)) return false;
    }
    ++groups;
    if (colon == std::string_view::npos) break;
    at = colon + 1;
    if (at == s.size()) return false;  // one ':' at the end
    // The second ':' of a gap is stepped over, so "1::" ends the loop with one group and passes.
    if (s[at] == ':') {
      if (gap) return false;
      gap = true;
      ++at;
    }
  }
  // A gap stands for at least one group, so seven may be written beside it; with no gap all eight
  // must be.
  return gap ? groups <= 7 : groups == 8;
}

// Labels of letters, digits and '-' (not at either end), 1 to 63 bytes
// each, at least two, the last not all digits.
bool IsHostName(std::string_view s) {
  int labels = 0;
  bool lastAllDigits = false;
  size_t at = 0;
  for (;;) {
    const size_t dot = s.find('.', at);
    const std::string_view label = s.substr(at, dot == std::string_view::npos ? dot : dot - at);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    // Set afresh for each label, so after the loop it tells of the last one alone: "a.1" fails,
    // "1.a" passes.
    lastAllDigits = true;
    for (const char c : label) {
      if (!IsDigit(c) && !IsLetter(c) && c != '-') return false;
      lastAllDigits = lastAllDigits && IsDigit(c);
    }
    ++labels;
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  return labels >= 2 && !lastAllDigits;
}

// Cuts trailing blanks only; a leading blank stays and makes the host checks fail.
std::string_view Trimmed(std::string_view field) {
  const size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : field.substr(0, last + 1);
}

bool AllBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The port a record's 5 bytes give: right-aligned digits, 1 to 65535; 0
// when blank; nothing when neither.
std::optional<int> PortField(std::string_view field) {
  if (AllBlank(field)) return 0;
  const size_t first = field.find_first_not_of(' ');
  int port = 0;
  // Only blanks before the digits are skipped: "   23" gives 23, but "23   " gives nothing. Five
  // digits fit an int.
  for (const char c : field.substr(first)) {
    if (!IsDigit(c)) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (field[first] == '0' || port < 1 || port > kMaxPort) return std::nullopt;
  return port;
}

// Slots count from 0 in the code and from 1 in messages.
std::string Numbered(std::string_view what, size_t n) {
  return std::string(what) + " " + std::to_string(n + 1);
}

}  // namespace

std::optional<Protocol> ProtocolOfFlag(std::string_view flag) {
  for (const ProtocolInfo& info : kProtocols) {
    if (flag.size() != info.flag.size()) continue;
    bool same = true;
    // Only the given flag is folded, since the table's flags are already capitals.
    for (size_t i = 0; i < flag.size(); ++i) same = same && Upper(flag[i]) == info.flag[i];
    if (same) return info.protocol;
  }
  return std::nullopt;
}

// The result points into `address`, so it holds only while the links stay unchanged.
const InternetLink* CallerLink(const InternetAddress& address) {
  if (address.mailOnly) return nullptr;
  for (const InternetLink& link : address.links) {
    if (link.protocol == Protocol::Telnet) return &link;
  }
  return nullptr;
}

std::string_view ShownHost(const InternetAddress& address) {
  if (const InternetLink* link = CallerLink(address)) return link->host;
  return address.links.empty() ? std::string_view() : std::string_view(address.links[0].host);
}

bool IsInternetHost(std::string_view host) {
  if (host.empty() || host.size() > static_cast<size_t>(kMaxHostLength)) return false;
  // A lone "[" fails the test for "]" first, so size() - 2 is never taken of a one-byte host.
  if (host.front() == '[') return host.back() == ']' && IsIpv6(host.substr(1, host.size() - 2));
  if (host.find_first_not_of("0123456789.") == std::string_view::npos) return IsIpv4(host);
  return IsHostName(host);
}

bool IsMailbox(std::string_view text) {
  const size_t at = text.find('@');
  // The place of the first '@' is also the user part's length, 1 to 64. A second '@' falls in the
  // host and fails there.
  if (at == std::string_view::npos || at == 0 || at > 64 ||
      text.size() > static_cast<size_t>(kMaxHostLength)) {
    return false;
  }
  const std::string_view user = text.substr(0, at);
  if (user.front() == '.' || user.back() == '.') return false;
  for (const char c : user) {
    if (!IsDigit(c) && !IsLetter(c) && c != '.' && c != '_' && c != '+' && c != '-') return false;
  }
  const std::string_view host = text.substr(at + 1);
  return !host.empty() && host.front() != '[' && IsInternetHost(host);
}

bool IsLinkHost(Protocol protocol, std::string_view host) {
  return IsInternetHost(host) || (IsMailForm(protocol) && IsMailbox(host));
}

std::string EncodeInternetRecord(std::string_view nodeId, const InternetAddress& address) {
  std::string record(static_cast<size_t>(kInternetRecordLength), ' ');
  const size_t idWidth = kInternetMarkOffset;
  record.replace(0, std::min(nodeId.size(), idWidth), nodeId.substr(0, idWidth));
  // The mark is left out when there are no links, since decoding refuses it alone.
  if (address.mailOnly && !address.links.empty()) record[kInternetMarkOffset] = 'M';
  for (size_t i = 0; i < address.links.size() && i < static_cast<size_t>(kMaxLinks); ++i) {
    const InternetLink& link = address.links[i];
    const size_t at = kLinksOffset + i * kLinkLength;
    record.replace(at, kLinkFlagWidth, InfoOf(link.protocol).flag);
    if (link.port > 0) {
      const std::string port = std::to_string(link.port);
      // Right-aligns the port: 23 goes to bytes 6 and 7 of the link. Port 0 leaves the field
      // blank.
      record.replace(at + kLinkFlagWidth + kLinkPortWidth - port.size(), port.size(), port);
    }
    const std::string_view host = std::string_view(link.host).substr(0, kMaxHostLength);
    record.replace(at + kLinkFlagWidth + kLinkPortWidth, host.size(), host);
  }
  return record;
}

std::string DecodeInternetRecord(std::string_view record, InternetRecord& out) {
  // Cleared first, then filled as the checks go, so after a failure it holds only part of the
  // record.
  out = InternetRecord{};
  // With the exact length known, every substr below stays in range.
  if (record.size() != static_cast<size_t>(kInternetRecordLength)) {
    return "it is " + std::to_string(record.size()) + " bytes, not " +
           std::to_string(kInternetRecordLength);
  }
  out.nodeId = std::string(record.substr(0, kInternetMarkOffset));
  const char mark = record[kInternetMarkOffset];
  if (mark != ' ' && mark != 'M') return "its mail-only mark is neither \"M\" nor blank";
  bool ended = false;
  int hostOnly = 0;
  for (size_t i = 0; i < static_cast<size_t>(kMaxLinks); ++i) {
    const std::string_view slot = record.substr(kLinksOffset + i * kLinkLength, kLinkLength);
    if (AllBlank(slot)) {
      ended = true;
      // Goes on rather than stopping, so that a link after a blank slot is found.
      continue;
    }
    if (ended) return Numbered("link", i) + " follows an empty one";
    const std::optional<Protocol> protocol = ProtocolOfFlag(slot.substr(0, kLinkFlagWidth));
    // The lookup ignores case but a stored flag must be in capitals: "itn" finds Telnet and is
    // still refused.
    if (!protocol || slot.substr(0, kLinkFlagWidth) != InfoOf(*protocol).flag) {
      return Numbered("link", i) + " names no internet flag";
    }
    const std::optional<int> port = PortField(slot.substr(kLinkFlagWidth, kLinkPortWidth));
    const ProtocolInfo& info = InfoOf(*protocol);
    // A blank port reads as 0: required for HostOnly, allowed for mail forms, refused where the
    // protocol has a default port.
    if (!port || (*protocol == Protocol::HostOnly && *port != 0) ||
        (info.defaultPort != 0 && *port == 0)) {
      return Numbered("link", i) + " has no sound port";
    }
    const std::string_view host = Trimmed(slot.substr(kLinkFlagWidth + kLinkPortWidth));
    if (!IsLinkHost(*protocol, host)) return Numbered("link", i) + " has no sound host";
    InternetLink link{*protocol, std::string(host), *port};
    for (const InternetLink& before : out.address.links) {
      // Equal protocols may follow each other if host or port differs.
      if (before.protocol > link.protocol) return Numbered("link", i) + " is out of order";
      if (before == link) return Numbered("link", i) + " repeats an earlier one";
    }
    if (*protocol == Protocol::HostOnly && ++hostOnly > 1) {
      return Numbered("link", i) + " names a second host with no protocol";
    }
    out.address.links.push_back(std::move(link));
  }
  // HostOnly is last in the enum and links are in that order, so such a host is the last link.
  if (hostOnly > 0) {
    // A host with no protocol is one no protocol link uses.
    const std::string& host = out.address.links.back().host;
    for (size_t i = 0; i + 1 < out.address.links.size(); ++i) {
      if (out.address.links[i].host == host) return "its host with no protocol is a link's too";
    }
  }
  out.address.mailOnly = mark == 'M';
  if (out.address.mailOnly && out.address.links.empty()) {
    return "it is marked mail only but has no link";
  }
  return {};
}

}  // namespace zvl
