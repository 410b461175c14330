#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace zvl::testing {

// A file layer that fails on command: the n-th open, size or read of a
// named file (or of any file) fails with a chosen error code, or a read
// comes back short. Everything else goes to the real files beneath.
class FaultyFileSystem final : public FileSystem {
 public:
  enum class Op { Open, Size, Read };
  static constexpr int kShortRead = -1;  // as `code`: the read returns half

  struct Fault {
    Op op;
    std::string name;  // empty: any file
    int skip = 0;      // matching calls that still succeed first
    int code = 0;      // error code, or kShortRead
    int times = 1;     // how many matching calls fail after that (-1: all)
    int sysErrno = 0;  // the errno the failed system call would have given
  };

  explicit FaultyFileSystem(FileSystem& real) : real_(real) {}
  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  // Every open (read) of `name` fails with `code`.
  void FailOpen(const std::string& name, int code) { Add({Op::Open, name, 0, code, -1}); }
  void FailRead(const std::string& name, int code) { Add({Op::Read, name, 0, code, -1}); }
  // Every open of `name` fails as the system call would with `errnoValue`.
  void FailOpenErrno(const std::string& name, int errnoValue) {
    const FileStatus s = FileStatus::FromErrno(errnoValue);
    Add({Op::Open, name, 0, s.code, -1, s.sysErrno});
  }
  // `name` opens whether it exists or not and reports `size` bytes; reads of
  // a file that does not exist give nothing. For lengths no test writes.
  void FakeSize(const std::string& name, int64_t size) { sizes_[name] = size; }

  // Calls seen, for tests that check which steps ran.
  int opens() const { return opens_; }
  int reads() const { return reads_; }
  int reads(const std::string& name) const {
    const auto it = readsOf_.find(name);
    return it == readsOf_.end() ? 0 : it->second;
  }
  // Names opened successfully, in order.
  const std::vector<std::string>& opened() const { return opened_; }

  // Called at every open before anything else, e.g. to look at the screen
  // or to make the disk slow on the fake clock.
  std::function<void(const std::string& name)> onOpen;

  FileStatus OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) override;
  // Holding and the start-up size check are the real files', uncounted.
  void Hold(std::span<const std::string_view> names) override { real_.Hold(names); }
  bool SizeOf(const std::string& name, int64_t& size) override;
  std::string Where() const override { return real_.Where(); }
  std::string PathOf(const std::string& name) const override { return real_.PathOf(name); }
  std::string OtherCase(const std::string& name) const override { return real_.OtherCase(name); }

  // The failure for this call of `op` on `name`, 0 when it should succeed.
  FileStatus Check(Op op, const std::string& name);

 private:
  FileSystem& real_;
  std::vector<Fault> faults_;
  std::map<std::string, int64_t> sizes_;
  std::map<std::string, int> readsOf_;
  std::vector<std::string> opened_;
  int opens_ = 0;
  int reads_ = 0;
  friend class FaultyFile;
};

}  // namespace zvl::testing
