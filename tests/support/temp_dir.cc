#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zvl::testing {
namespace {

// Every TempDir of the process in one folder of its own (0755: others may
// pass, as into a home folder, but not write). A folder made directly in
// /tmp is held by a folder every user may write, where a run of zvldata's
// as root refuses to work. Removed when the process that made it ends.
class Base {
 public:
  Base() : owner_(::getpid()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zvl-tests-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    ::chmod(tmpl.c_str(), 0755);
    path_ = tmpl;
  }
  ~Base() {
    std::error_code ec;
    if (::getpid() == owner_) std::filesystem::remove_all(path_, ec);
  }
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;
  const std::string& path() const { return path_; }

 private:
  pid_t owner_;
  std::string path_;
};

const std::string& BasePath() {
  static const Base base;
  return base.path();
}

}  // namespace

TempDir::TempDir() {
  std::string tmpl = BasePath() + "/zvl-test-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ + "/" + std::string(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace zvl::testing
