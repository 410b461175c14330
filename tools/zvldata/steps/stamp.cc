#include "zvldata/steps/stamp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "directory/file_names.h"
#include "kit/outside_text.h"
#include "zvldata/base/text.h"
#include "zvldata/format/data_file.h"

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

std::string Numbers(const std::vector<long>& numbers) {
  std::string text;
  for (long n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

// The size a data line gives, within what the file it names can hold;
// none for anything else.
std::optional<size_t> SizeOf(std::string_view name, std::string_view digits) {
  const std::optional<size_t> size = DecimalNumber(digits);
  if (!size || *size > MaxDataFileBytes(name)) return std::nullopt;
  return size;
}

// Whether `name` can be a file of NLDIR as update names them: one name in
// the folder, never a path out of it, nor bytes that would act on a
// terminal that a message shows it on.
bool IsFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return c == '/' || b < 0x20 || b == 0x7F;
  });
}

// Whether `name` is one of the data files, not seen before in this stamp.
bool FirstDataName(std::string_view name, std::vector<std::string>& unseen) {
  const auto it = std::find(unseen.begin(), unseen.end(), name);
  if (it == unseen.end()) return false;
  unseen.erase(it);
  return true;
}

}  // namespace

std::string Stamp::InputsOf(const ListImportOptions& options, const std::vector<FolderFile>& files,
                            bool unsettled) {
  std::string inputs = "options zones=" + Numbers(options.selection.zones) +
                       " nets=" + Numbers(options.selection.nets) +
                       " down=" + std::to_string(options.selection.includeDown) +
                       " crc=" + std::to_string(options.checkCrc) +
                       " charset=" + std::to_string(static_cast<int>(options.rules.charset)) +
                       " na=" + Numbers(options.rules.naZones) + "\n";
  for (const FolderFile& f : files) {
    inputs += "file " + KeptLine(f) + " " + std::to_string(f.changed) + "\n";
  }
  if (unsettled) inputs += "unsettled\n";
  return inputs;
}

std::string Stamp::KeptLine(const FolderFile& file) {
  return file.file.name + " " + std::to_string(file.device) + " " + std::to_string(file.inode) +
         " " + std::to_string(file.size) + " " + std::to_string(file.modified);
}

void Stamp::DateFrom(std::string_view listBytes, long long fileTime) {
  const std::string_view line = listBytes.substr(0, listBytes.find('\n'));
  firstLine = zvl::OutsideText(line.substr(0, line.find_last_not_of('\r') + 1));
  date = DateOfList(line, fileTime);
}

void Stamp::AddTo(DataFiles& files) const {
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const auto& file) { return file.first == kStampName; }),
              files.end());
  std::string text = std::string(kHeader) + "\n";
  text += "list " + list + "\n";
  if (!kept.empty()) text += "kept " + kept + "\n";
  if (!firstLine.empty()) text += "first-line " + firstLine + "\n";
  if (date) text += "dated " + DayText(date->day) + (date->byFile ? " file\n" : " line\n");
  for (std::string_view line : Lines(inputs)) text += "input " + std::string(line) + "\n";
  for (const auto& [name, bytes] : files) text += DataLine(name, bytes) + "\n";
  files.emplace_back(std::string(kStampName), std::move(text));
}

std::string Stamp::FirstLineIn(const DataFiles& files) {
  for (const auto& [name, text] : files) {
    if (name != kStampName) continue;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines[0] != kHeader) return {};
    for (const std::string_view line : lines) {
      if (std::string_view rest; Starts(line, "first-line ", rest)) return std::string(rest);
    }
  }
  return {};
}

std::optional<Stamp> Stamp::Read(const Folder& dir, DataFiles* files) {
  std::string text;
  int error = 0;
  if (!dir.Read(kStampName, text, error, kMaxStampBytes)) return std::nullopt;
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || lines[0] != kHeader) return std::nullopt;
  std::vector<std::string> unseen;
  for (const std::string_view name : zvl::kDirectoryFileNames) unseen.emplace_back(name);
  Stamp stamp;
  DataFiles vouched;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view rest;
    if (Starts(lines[i], "list ", rest)) {
      if (!IsFileName(rest)) return std::nullopt;
      stamp.list = std::string(rest);
    } else if (Starts(lines[i], "kept ", rest)) {
      // The list it names may be removed from NLDIR: a name there, no path.
      if (!IsFileName(rest.substr(0, rest.find(' ')))) return std::nullopt;
      stamp.kept = std::string(rest);
    } else if (Starts(lines[i], "first-line ", rest)) {
      stamp.firstLine = std::string(rest);
    } else if (Starts(lines[i], "dated ", rest)) {
      const std::optional<long long> day = DayOfText(rest.substr(0, rest.find(' ')));
      const std::string_view by = rest.substr(std::min(rest.size(), rest.find(' ') + 1));
      if (!day || (by != "line" && by != "file")) return std::nullopt;
      stamp.date = ListDate{*day, by == "file"};
    } else if (Starts(lines[i], "input ", rest)) {
      stamp.inputs += std::string(rest) + "\n";
    } else if (Starts(lines[i], "data ", rest)) {
      const std::string_view name = rest.substr(0, rest.find(' '));
      const std::string_view sizeAndHash = rest.substr(std::min(rest.size(), name.size() + 1));
      // Only a data file's own name, once; read no further than the size
      // it gives: a file grown since is not it.
      if (!FirstDataName(name, unseen)) return std::nullopt;
      const std::optional<size_t> size = SizeOf(name, sizeAndHash.substr(0, sizeAndHash.find(' ')));
      std::string there;
      if (!size || !dir.Read(name, there, error, *size) || DataLine(name, there) != lines[i]) {
        return std::nullopt;
      }
      if (files != nullptr) vouched.emplace_back(std::string(name), std::move(there));
    } else {
      return std::nullopt;
    }
  }
  // A run names every data file: one it does not vouch for could be
  // anything. A directory without addresses has no INTERNET.DAT.
  std::erase(unseen, std::string(zvl::kInternetFile));
  if (!unseen.empty()) return std::nullopt;
  if (files != nullptr) *files = std::move(vouched);
  return stamp;
}

}  // namespace zvldata
