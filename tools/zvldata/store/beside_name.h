#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace zvldata {

// What zvldata keeps beside NAME in NAME's folder while it writes NAME:
//   ".NAME.zvldata-PID"      a file being written (kTemp)
//   ".NAME.zvldata-new-PID"  a new generation, or a file replacing NAME (kNew)
//   ".NAME.zvldata-old-PID"  an old generation on its way out (kOld)
//   ".NAME.zvldata-lock"     the lock on writing NAME (kLock, no pid)
// The one grammar for these names: every writer makes them with Format and
// every clean-up knows them by Parse.
struct BesideName {
  enum class Kind { kTemp, kNew, kOld, kLock };
  std::string name;
  Kind kind = Kind::kTemp;
  pid_t pid = 0;
};

std::string Format(const BesideName& beside);

// The name in a folder's listing, when it is one of those above.
std::optional<BesideName> ParseBesideName(std::string_view entry);

// This process's `kind` beside `name`.
std::string OwnBesideName(const std::string& name, BesideName::Kind kind);

// Whether the process that left `pid` in a name is gone (or is this one,
// which makes one name of a kind at a time).
bool LeftByAStoppedRun(pid_t pid);

}  // namespace zvldata
