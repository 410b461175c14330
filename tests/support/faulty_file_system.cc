/*
 * Puts chosen failures between a test's code and the real files. Opens, and the sizes and reads of
 * an opened file, first ask Check for a due fault and go on to the real file if there is none;
 * SizeOf does not ask. Opened files keep a reference to the file system, so it must outlive them.
 */
#include "tests/support/faulty_file_system.h"

namespace zvl::testing {

class FaultyFile final : public ReadFile {
 public:
  FaultyFile(FaultyFileSystem& fs, std::string name, std::unique_ptr<ReadFile> real)
      : fs_(fs), name_(std::move(name)), real_(std::move(real)) {}

  FileStatus Size(int64_t& size) override {
    const FileStatus s = fs_.Check(FaultyFileSystem::Op::Size, name_);
    if (s.code != 0 && s.code != FaultyFileSystem::kShortRead) return s;
    if (const auto it = fs_.sizes_.find(name_); it != fs_.sizes_.end()) {
      size = it->second;
      return {};
    }
    return real_->Size(size);
  }

  FileStatus ReadAt(int64_t offset, char* buf, size_t len, size_t& got) override {
    ++fs_.reads_;
    ++fs_.readsOf_[name_];
    got = 0;
    const FileStatus s = fs_.Check(FaultyFileSystem::Op::Read, name_);
    if (s.code != 0 && s.code != FaultyFileSystem::kShortRead) return s;
    // Only a name with a faked size can lack a real file; got stays 0, as at the end of a file.
    if (!real_) return {};
    const FileStatus rc = real_->ReadAt(offset, buf, len, got);
    // Success is still reported: 5 bytes read become 2.
    if (s.code == FaultyFileSystem::kShortRead) got /= 2;
    return rc;
  }

 private:
  FaultyFileSystem& fs_;
  std::string name_;
  std::unique_ptr<ReadFile> real_;
};

FileStatus FaultyFileSystem::Check(Op op, const std::string& name) {
  for (Fault& f : faults_) {
    if (f.op != op || (!f.name.empty() && f.name != name)) continue;
    // With skip 2 and times 1, two matching calls pass, the third fails and later ones pass. A
    // negative times is not counted down, so it fails for good.
    if (f.skip > 0) {
      --f.skip;
      continue;
    }
    if (f.times == 0) continue;
    if (f.times > 0) --f.times;
    return {f.code, f.sysErrno};
  }
  return {};
}

FileStatus FaultyFileSystem::OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) {
  ++opens_;
  if (onOpen) onOpen(name);
  if (const FileStatus s = Check(Op::Open, name); s.code != 0 && s.code != kShortRead) return s;
  std::unique_ptr<ReadFile> real;
  if (const FileStatus rc = real_.OpenRead(name, real); rc.code != 0 && !sizes_.count(name)) {
    return rc;
  }
  opened_.push_back(name);
  file = std::make_unique<FaultyFile>(*this, name, std::move(real));
  return {};
}

bool FaultyFileSystem::SizeOf(const std::string& name, int64_t& size) {
  if (const auto it = sizes_.find(name); it != sizes_.end()) {
    size = it->second;
    return true;
  }
  return real_.SizeOf(name, size);
}

}  // namespace zvl::testing
