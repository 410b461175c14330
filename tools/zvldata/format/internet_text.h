#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "directory/internet.h"

namespace zvldata {

// NODES.csv's optional column of a BBS's internet address, written as the
// nodelist writes its internet flags: "INA:bbs.example.org,ITN:2323,IBN".
inline constexpr std::string_view kInternetColumn = "internet";

// What a reading of internet flags does with a flag that is none.
enum class OtherFlags { kPassed, kRefused };

// Reads the internet flags among `flags` (a nodelist entry's flags, or the
// internet column's): the first INA's host is the host of every protocol
// flag that names none, each protocol flag (ITN, IBN, IFC, IVM, IFT, ITX,
// IUC, IMI, ISE, IEM, as FLAG, FLAG:port, FLAG:host or FLAG:host:port) is a
// link, with its protocol's port unless it names one, and MO marks a system
// that takes mail only. An INA host no link uses is a link of its own; a
// flag with no host where there is no INA gives nothing. The links are
// kept in the order of zvl::kProtocols, each once, at most zvl::kMaxLinks.
// Each flag that cannot be read (a bad host or port, too long) gives no
// link and a sentence in `problems`, naming it in printable ASCII.
zvl::InternetAddress ReadInternetFlags(const std::vector<std::string_view>& flags,
                                       OtherFlags others, std::vector<std::string>& problems);

// The flags of the column's text, split at its commas.
std::vector<std::string_view> SplitFlags(std::string_view text);

// The flags that give `address` back, comma-separated: its INA first (the
// host no protocol uses, else the first link's host that is no mailbox),
// then each link with what differs from INA and from its protocol's port,
// then MO. Empty for no address.
std::string InternetFlagsText(const zvl::InternetAddress& address);

}  // namespace zvldata
