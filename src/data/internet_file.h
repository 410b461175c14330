#pragma once

#include <optional>
#include <string_view>

#include "directory/internet.h"

namespace zvl {

struct Door;

// Takes INTERNET.DAT for the visit when the directory has one. A directory
// without it, or with one the door cannot have, holds no addresses. Never
// a step of the error route.
void OpenInternetFile(Door& door);

// The address of record `number` of either list, whose node ID is
// `nodeId`: from INTERNET.DAT's record of that number, when that record is
// sound and carries the same node ID. Otherwise none: a record the file
// lacks has no address, and a damaged one, a read that fails or a record
// of another BBS is one line in the sysop's log for the visit.
std::optional<InternetAddress> InternetAddressOf(Door& door, long number, std::string_view nodeId);

}  // namespace zvl
