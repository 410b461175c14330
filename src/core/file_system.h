#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/unique_fd.h"

namespace zvl {

// What a file call gives back: 0, or the door's error code together with
// the errno of the system call that failed (0 when none did), so the
// sysop's log can say why in words.
struct FileStatus {
  int code = 0;
  int sysErrno = 0;
  constexpr FileStatus() = default;
  // A door error code alone: most steps fail without a system call.
  constexpr FileStatus(int doorCode) : code(doorCode) {}
  constexpr FileStatus(int doorCode, int errnoValue) : code(doorCode), sysErrno(errnoValue) {}
  // The door's code for a failed system call's errno, and the errno.
  static FileStatus FromErrno(int errnoValue);
};

// A file opened for reading. Calls return 0 or the door's error code.
class ReadFile {
 public:
  virtual ~ReadFile() = default;
  virtual FileStatus Size(int64_t& size) = 0;
  // Reads up to `len` bytes at `offset`; `got` < `len` only at end of file.
  virtual FileStatus ReadAt(int64_t offset, char* buf, size_t len, size_t& got) = 0;
};

// Where the door's data files come from; tests put a failing one in.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `name` read-only; never creates it. 0 or the door's error code.
  virtual FileStatus OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) = 0;
  // Opens `names` once, now, and keeps them (or why each failed) until the
  // next Hold: OpenRead of one of them then hands out what was kept, so a
  // visit reads one directory however the sysop replaces it meanwhile.
  virtual void Hold(std::span<const std::string_view> /*names*/) {}
  // The size of `name` for the start-up check of the data files, outside
  // the door's steps: false when it cannot be had.
  virtual bool SizeOf(const std::string& name, int64_t& size);
  // Where the files are, as the sysop's log names the place.
  virtual std::string Where() const { return "the data directory"; }
  // `name` as the sysop's log names it: its full path where there is one.
  virtual std::string PathOf(const std::string& name) const { return name; }
  // For a file that is not there: a name the place holds that differs
  // from it only in letter case, or empty.
  virtual std::string OtherCase(const std::string& /*name*/) const { return {}; }
};

// Files in `dir` (the current directory when empty), read with pread on a
// descriptor we own.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(std::string dir = {}) : dir_(std::move(dir)) {}
  FileStatus OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) override;
  void Hold(std::span<const std::string_view> names) override;
  bool SizeOf(const std::string& name, int64_t& size) override;
  // `dir`, or the current directory's full path.
  std::string Where() const override;
  std::string PathOf(const std::string& name) const override;
  std::string OtherCase(const std::string& name) const override;
  // Called each time the folder is open and its files are not yet: where a
  // test replaces the folder, as a sysop may at that very moment.
  void OnFolderOpened(std::function<void()> hook) { folderOpened_ = std::move(hook); }

 private:
  // One held file: its descriptor, or why its open failed.
  struct Held {
    std::string name;
    std::shared_ptr<UniqueFd> fd;
    FileStatus failed;
    std::string otherCase;  // for a file not found: the name in another case
  };
  const Held* Find(const std::string& name) const;
  // One try at opening the folder and every name in it; false when the
  // folder was replaced while the names were being opened.
  bool HoldOnce(std::span<const std::string_view> names);

  std::string dir_;
  UniqueFd folder_;  // the folder the held files were opened in
  std::vector<Held> held_;
  std::function<void()> folderOpened_;
};

}  // namespace zvl
