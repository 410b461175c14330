#include "zvldata/store/write_new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zvldata {
namespace {

// Closes the descriptor however we leave.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string temporary = dir + "." + name + ".zvldata-" + std::to_string(::getpid());
  auto fail = [&](const std::string& what) {
    error = what + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  };
  {
    Descriptor file;
    file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0) {
      error = temporary + ": " + std::strerror(errno);
      return false;
    }
    if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0) return fail(temporary);
  }
  // link, unlike rename, refuses a name that is taken.
  if (::link(temporary.c_str(), path.c_str()) != 0) return fail(path);
  ::unlink(temporary.c_str());
  // The new name lasts only once the folder is synced too.
  Descriptor folder;
  folder.fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder.fd >= 0) ::fsync(folder.fd);
  return true;
}

}  // namespace zvldata
