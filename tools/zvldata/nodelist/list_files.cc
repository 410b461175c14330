#include "zvldata/nodelist/list_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "zvldata/base/text.h"

namespace zvldata {
namespace {

bool SameLetters(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::optional<ListFileName> ParseListFileName(std::string_view name, std::string_view listBase,
                                              std::string_view diffBase) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot != 4) return std::nullopt;
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = name.substr(dot + 1);
  ListFileName file;
  file.name = std::string(name);
  if (SameLetters(base, listBase)) {
    file.isDiff = false;
  } else if (SameLetters(base, diffBase)) {
    file.isDiff = true;
  } else {
    return std::nullopt;
  }
  if (!IsDigit(ext[1]) || !IsDigit(ext[2])) return std::nullopt;
  const int last2 = (ext[1] - '0') * 10 + (ext[2] - '0');
  if (IsDigit(ext[0])) {
    file.day = (ext[0] - '0') * 100 + last2;
    if (file.day < 1 || file.day > 366) return std::nullopt;
  } else if (IsLetter(ext[0])) {
    file.packed = true;
    file.day = last2;
  } else {
    return std::nullopt;
  }
  return file;
}

bool IsListBaseName(std::string_view base, std::string& why) {
  if (base.empty() || base.size() > 64) {
    why = "takes a base name of 1 to 64 characters";
    return false;
  }
  for (char c : base) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '.' || c == '/' || b < 0x21 || b >= 0x7F) {
      why = "takes a base name without '.', '/', blanks or control bytes";
      return false;
    }
  }
  return true;
}

bool ScanListFolder(const std::string& folder, std::string_view listBase, std::string_view diffBase,
                    std::vector<ListFileName>& files, std::string& error) {
  files.clear();
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    auto file = ParseListFileName(entry->d_name, listBase, diffBase);
    if (!file) continue;
    // Only files (or links to them) are lists; a folder of that name is not.
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0 && !S_ISREG(st.st_mode)) {
      continue;
    }
    files.push_back(std::move(*file));
  }
  if (errno != 0) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  // Folder order is arbitrary; sorted, a run gives the same notes each time.
  std::sort(files.begin(), files.end(),
            [](const ListFileName& a, const ListFileName& b) { return a.name < b.name; });
  return true;
}

std::optional<int> StatedDay(std::string_view firstLine) {
  constexpr std::string_view kDay = "day number";
  for (size_t at = 0; at + kDay.size() <= firstLine.size(); ++at) {
    if (!SameLetters(firstLine.substr(at, kDay.size()), kDay)) continue;
    size_t i = at + kDay.size();
    while (i < firstLine.size() && firstLine[i] == ' ') ++i;
    int day = 0;
    size_t digits = 0;
    while (i < firstLine.size() && IsDigit(firstLine[i]) && digits < 4) {
      day = day * 10 + (firstLine[i++] - '0');
      ++digits;
    }
    if (digits > 0 && digits <= 3 && day >= 1 && day <= 366) return day;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zvldata
