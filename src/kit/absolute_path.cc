/*
 * Joins a relative path to the working directory as plain text, leaving ".." and symbolic links
 * unresolved.
 */
#include "kit/absolute_path.h"

#include <unistd.h>

#include <array>
#include <string_view>

namespace zvl {

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::array<char, 4096> cwd{};
  if (getcwd(cwd.data(), cwd.size()) == nullptr) return path;
  std::string_view rest = path;
  while (rest.starts_with("./")) rest.remove_prefix(2);
  if (rest == ".") rest = {};
  std::string full = cwd.data();
  // In the root directory cwd is already "/", so "a" gives "/a", not "//a".
  if (!rest.empty()) full += (full.ends_with('/') ? "" : "/") + std::string(rest);
  return full;
}

}  // namespace zvl
