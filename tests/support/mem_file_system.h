/*
 * Serves reads from a map of file names to contents, where OpenRead looks up the name and returns
 * a reader over the stored string itself. Nothing is copied on opening, so a reader depends on its
 * map entry staying in place.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/errors.h"
#include "core/file_system.h"

namespace zvl::testing {

// Data files held in memory, for fuzzers and benchmarks that open files
// thousands of times.
class MemFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> files;

  FileStatus OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) override {
    auto it = files.find(name);
    if (it == files.end()) return err::kFileNotFound;
    file = std::make_unique<MemFile>(it->second);
    return 0;
  }

 private:
  class MemFile final : public ReadFile {
   public:
    explicit MemFile(const std::string& bytes) : bytes_(bytes) {}
    FileStatus Size(int64_t& size) override {
      size = static_cast<int64_t>(bytes_.size());
      return 0;
    }
    FileStatus ReadAt(int64_t offset, char* buf, size_t len, size_t& got) override {
      got = 0;
      if (offset < 0) return err::kBadRecordNumber;
      const auto at = static_cast<size_t>(offset);
      // Reading at or past the end succeeds with nothing read. Otherwise the length is cut to what
      // remains: 4 bytes asked at offset 8 of 10 give 2.
      if (at >= bytes_.size()) return 0;
      got = std::min(len, bytes_.size() - at);
      std::memcpy(buf, bytes_.data() + at, got);
      return 0;
    }

   private:
    // Refers to the map's own string: adding other files leaves it valid, erasing this entry does
    // not.
    const std::string& bytes_;
  };
};

}  // namespace zvl::testing
