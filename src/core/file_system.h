#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zvl {

// A file opened for reading. Calls return 0 or the door's error code.
class ReadFile {
 public:
  virtual ~ReadFile() = default;
  virtual int Size(int64_t& size) = 0;
  // Reads up to `len` bytes at `offset`; `got` < `len` only at end of file.
  virtual int ReadAt(int64_t offset, char* buf, size_t len, size_t& got) = 0;
};

// Where the door's data files come from; tests put a failing one in.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `name` read-only; never creates it. 0 or the door's error code.
  virtual int OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) = 0;
  // Where the files are, as the sysop's log names the place.
  virtual std::string Where() const { return "the data directory"; }
};

// Files in `dir` (the current directory when empty), read with pread on a
// descriptor we own.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(std::string dir = {}) : dir_(std::move(dir)) {}
  int OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) override;
  // `dir`, or the current directory's full path.
  std::string Where() const override;

 private:
  std::string dir_;
};

}  // namespace zvl
