#pragma once

#include <string>
#include <string_view>

namespace zvl::testing {

// A fresh temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  void Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// Every byte of the file at `path`; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace zvl::testing
