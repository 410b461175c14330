#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/file_system.h"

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
  };

  explicit FaultyFileSystem(FileSystem& real) : real_(real) {}
  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  // Calls seen, for tests that check which steps ran.
  int opens() const { return opens_; }
  int reads() const { return reads_; }

  int OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) override;

  // The code for this call of `op` on `name`, 0 when it should succeed.
  int Check(Op op, const std::string& name);

 private:
  FileSystem& real_;
  std::vector<Fault> faults_;
  int opens_ = 0;
  int reads_ = 0;
  friend class FaultyFile;
};

}  // namespace zvl::testing
