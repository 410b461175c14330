#include "zvldata/steps/directory_holds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "zvldata/base/folder.h"

namespace zvldata {
namespace {

constexpr std::string_view kHeader = "zvldata update stamp 1";
constexpr size_t kMaxStampBytes = size_t{1} << 20;

// FNV-1a: a hash of a whole file at the cost of one pass.
uint64_t Hash(std::string_view bytes) {
  uint64_t h = 14695981039346656037ULL;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

std::string DataLine(std::string_view name, std::string_view bytes) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(bytes)));
  return "data " + std::string(name) + " " + std::to_string(bytes.size()) + " " + hash;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

bool Starts(std::string_view line, std::string_view word, std::string_view& rest) {
  if (line.substr(0, word.size()) != word) return false;
  rest = line.substr(word.size());
  return true;
}

}  // namespace

bool DirectoryHolds(const Place& dir, const DataFiles& files) {
  Folder folder;
  if (!OpenPlacedFolder(dir, folder)) return false;
  std::string there;
  for (const auto& [name, bytes] : files) {
    int error = 0;
    // No more than the file to match: a larger one is not it.
    if (!folder.Read(name, there, error, bytes.size()) || there != bytes) return false;
  }
  return true;
}

std::string KeptListLine(const std::string& name, unsigned long long device,
                         unsigned long long inode, long long size, long long modified) {
  return name + " " + std::to_string(device) + " " + std::to_string(inode) + " " +
         std::to_string(size) + " " + std::to_string(modified);
}

void AddStamp(const UpdateStamp& stamp, DataFiles& files) {
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const auto& file) { return file.first == kStampName; }),
              files.end());
  std::string text = std::string(kHeader) + "\n";
  text += "list " + stamp.list + "\n";
  if (!stamp.kept.empty()) text += "kept " + stamp.kept + "\n";
  for (std::string_view line : Lines(stamp.inputs)) text += "input " + std::string(line) + "\n";
  for (const auto& [name, bytes] : files) text += DataLine(name, bytes) + "\n";
  files.emplace_back(std::string(kStampName), std::move(text));
}

bool ReadStamp(const Place& dir, UpdateStamp& stamp) {
  stamp = UpdateStamp{};
  Folder folder;
  if (!OpenPlacedFolder(dir, folder)) return false;
  std::string text;
  int error = 0;
  if (!folder.Read(kStampName, text, error, kMaxStampBytes)) return false;
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || lines[0] != kHeader) return false;
  bool anyData = false;
  std::string there;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view rest;
    if (Starts(lines[i], "list ", rest)) {
      stamp.list = std::string(rest);
    } else if (Starts(lines[i], "kept ", rest)) {
      stamp.kept = std::string(rest);
    } else if (Starts(lines[i], "input ", rest)) {
      stamp.inputs += std::string(rest) + "\n";
    } else if (Starts(lines[i], "data ", rest)) {
      // Read no further than the size it gives: a file grown since is not it.
      const std::string_view name = rest.substr(0, rest.find(' '));
      const std::string_view sizeAndHash = rest.substr(std::min(rest.size(), name.size() + 1));
      size_t size = 0;
      for (char c : sizeAndHash.substr(0, sizeAndHash.find(' '))) {
        if (c < '0' || c > '9' || size > (size_t{1} << 40)) return false;
        size = size * 10 + static_cast<size_t>(c - '0');
      }
      if (!folder.Read(name, there, error, size) || DataLine(name, there) != lines[i]) return false;
      anyData = true;
    } else {
      return false;
    }
  }
  return anyData;
}

}  // namespace zvldata
