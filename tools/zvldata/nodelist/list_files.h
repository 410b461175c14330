#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvldata {

// One of the week's files in the folder where the mailer leaves them.
struct ListFileName {
  std::string name;     // as found in the folder
  bool isDiff = false;  // a nodediff, else a full list
  bool packed = false;  // BASE.Xnn: an archive, nn the day's last two digits
  int day = 0;          // nnn (1 to 366), or nn (0 to 99) when packed
};

// Whether `name` is BASE.nnn or BASE.Xnn (X a letter naming the archiver)
// for the list base or the diff base, matched without regard to case.
std::optional<ListFileName> ParseListFileName(std::string_view name, std::string_view listBase,
                                              std::string_view diffBase);

// Whether `base` can name the week's files: 1 to 64 characters, no '.', '/' or control byte, so
// BASE.nnn stays a file in the folder. Says why not in `why`.
bool IsListBaseName(std::string_view base, std::string& why);

// The lists and diffs in `folder`, by name. False with `error` when the
// folder cannot be read.
bool ScanListFolder(const std::string& folder, std::string_view listBase, std::string_view diffBase,
                    std::vector<ListFileName>& files, std::string& error);

// The day number a list's first line states ("... Day number 122 : ..."),
// if any.
std::optional<int> StatedDay(std::string_view firstLine);

}  // namespace zvldata
