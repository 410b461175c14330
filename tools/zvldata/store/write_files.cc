#include "zvldata/store/write_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Makes `dir` and the folders above it that are missing, top first.
bool MakeDirectories(const std::string& dir, std::vector<std::string>& created,
                     std::string& error) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = dir + ": not a directory";
    return false;
  }
  // ENOTDIR: a file stands where a folder above should be; the walk up
  // names it.
  if (errno != ENOENT && errno != ENOTDIR) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  std::string parent = dir;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirectories(parent.substr(0, slash), created, error)) return false;
  }
  if (::mkdir(dir.c_str(), 0777) == 0) {
    created.push_back(dir);
  } else if (errno != EEXIST) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool WriteDataFiles(const std::string& dir, const DataFiles& files, std::string& error,
                    std::vector<std::string>* created) {
  std::vector<std::string> made;
  const bool ok = MakeDirectories(dir, made, error);
  if (created != nullptr) *created = made;
  if (!ok) return false;

  std::vector<std::string> temporary;
  auto removeTemporary = [&] {
    for (const std::string& path : temporary) ::unlink(path.c_str());
  };
  const std::string suffix = ".zvldata-" + std::to_string(::getpid());
  for (const auto& [name, bytes] : files) {
    const std::string path = Join(dir, "." + name + suffix);
    Descriptor file;
    // 0666 and the umask: a door running as another user must read these.
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0) {
      error = path + ": " + std::strerror(errno);
      removeTemporary();
      return false;
    }
    temporary.push_back(path);
    if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0) {
      error = path + ": " + std::strerror(errno);
      removeTemporary();
      return false;
    }
  }
  // Every file is complete before the first rename, and the renames follow
  // each other at once, so no door reads a file that is half written.
  for (size_t k = 0; k < files.size(); ++k) {
    if (::rename(temporary[k].c_str(), Join(dir, files[k].first).c_str()) != 0) {
      error = Join(dir, files[k].first) + ": " + std::strerror(errno);
      for (size_t j = k; j < files.size(); ++j) ::unlink(temporary[j].c_str());
      return false;
    }
  }
  return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string temporary = dir + "." + name + ".zvldata-" + std::to_string(::getpid());
  {
    Descriptor file;
    file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0) {
      error = temporary + ": " + std::strerror(errno);
      return false;
    }
    if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0) {
      error = temporary + ": " + std::strerror(errno);
      ::unlink(temporary.c_str());
      return false;
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zvldata
