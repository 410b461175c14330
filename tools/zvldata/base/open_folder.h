#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/unique_fd.h"

namespace zvldata {

// A folder opened once, so that every file read through it comes from that
// one folder, even when another is swapped into its place meanwhile (as the
// next zvldata run does). Where the folder cannot be opened, files are read
// by their paths and fail as those would.
class OpenFolder {
 public:
  explicit OpenFolder(std::string dir);
  // `name` in the folder, read whole; as ReadWholeFile.
  bool Read(std::string_view name, std::string& bytes, int& error,
            size_t limit = static_cast<size_t>(-1)) const;
  // `name` as a path, for messages.
  std::string PathOf(std::string_view name) const;

 private:
  std::string dir_;
  zvl::UniqueFd fd_;
};

}  // namespace zvldata
