#include "tests/support/faulty_file_system.h"

namespace zvl::testing {

class FaultyFile final : public ReadFile {
 public:
  FaultyFile(FaultyFileSystem& fs, std::string name, std::unique_ptr<ReadFile> real)
      : fs_(fs), name_(std::move(name)), real_(std::move(real)) {}

  int Size(int64_t& size) override {
    const int code = fs_.Check(FaultyFileSystem::Op::Size, name_);
    if (code != 0 && code != FaultyFileSystem::kShortRead) return code;
    if (const auto it = fs_.sizes_.find(name_); it != fs_.sizes_.end()) {
      size = it->second;
      return 0;
    }
    return real_->Size(size);
  }

  int ReadAt(int64_t offset, char* buf, size_t len, size_t& got) override {
    ++fs_.reads_;
    ++fs_.readsOf_[name_];
    got = 0;
    const int code = fs_.Check(FaultyFileSystem::Op::Read, name_);
    if (code != 0 && code != FaultyFileSystem::kShortRead) return code;
    if (!real_) return 0;
    const int rc = real_->ReadAt(offset, buf, len, got);
    if (code == FaultyFileSystem::kShortRead) got /= 2;
    return rc;
  }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  std::unique_ptr<ReadFile> real_;
};

int FaultyFileSystem::Check(Op op, const std::string& name) {
  for (Fault& f : faults_) {
    if (f.op != op || (!f.name.empty() && f.name != name)) continue;
    if (f.skip > 0) {
      --f.skip;
      continue;
    }
    if (f.times == 0) continue;
    if (f.times > 0) --f.times;
    return f.code;
  }
  return 0;
}

int FaultyFileSystem::OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) {
  ++opens_;
  if (const int code = Check(Op::Open, name); code != 0 && code != kShortRead) return code;
  std::unique_ptr<ReadFile> real;
  if (const int rc = real_.OpenRead(name, real); rc != 0 && !sizes_.count(name)) return rc;
  opened_.push_back(name);
  file = std::make_unique<FaultyFile>(*this, name, std::move(real));
  return 0;
}

}  // namespace zvl::testing
