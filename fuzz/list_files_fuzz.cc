// The names in the mailer's folder and the lists and diffs behind them:
// the name scan never crashes and reads back only what it was given (and
// the day a first line states, as the stamp keeps it), and a
// chain of diffs it follows ends in a list whose CRC holds (or that states
// none) and whose kept name the scan reads as a list.
//
// Input: files separated by 0xFF, each [name] 0x00 [content]; the first
// file's name also goes through the checks as a base name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_date.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Name(std::string_view name, std::string_view listBase, std::string_view diffBase) {
  const auto file = zvldata::ParseListFileName(name, listBase, diffBase);
  if (!file) return;
  Check(file->name == name);
  Check(name.size() == (file->isDiff ? diffBase : listBase).size() + 4);
  Check(file->packed ? file->day >= 0 && file->day <= 99 : file->day >= 1 && file->day <= 366);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string list;
  bool anyList = false;
  std::vector<zvldata::ChainDiff> diffs;
  std::vector<std::string> diffBytes;
  std::string firstName;
  for (size_t at = 0; at <= all.size() && diffs.size() < 8;) {
    size_t end = all.find('\xFF', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view chunk = all.substr(at, end - at);
    at = end + 1;
    const size_t nul = chunk.find('\0');
    const std::string_view name = chunk.substr(0, nul);
    if (diffs.empty() && firstName.empty()) firstName = std::string(name);
    Name(name, "NODELIST", "NODEDIFF");
    std::string why;
    if (zvldata::IsListBaseName(firstName, why)) Name(name, firstName, "NODEDIFF");
    if (const std::optional<int> day = zvldata::StatedDay(chunk)) {
      Check(*day >= 1 && *day <= 366);
    }
    // The day a first line states is a day the stamp writes and reads back.
    if (const std::optional<long long> date = zvldata::StatedDate(chunk)) {
      Check(zvldata::DayOfText(zvldata::DayText(*date)) == date);
    }
    const auto file = zvldata::ParseListFileName(name, "NODELIST", "NODEDIFF");
    if (!file) continue;
    const std::string content(nul == std::string_view::npos ? "" : chunk.substr(nul + 1));
    // What a file is, its content says, as update reads it.
    const std::vector<std::string_view> lines = zvldata::SplitListLines(content);
    if (zvldata::IsNodediff(lines)) {
      zvldata::ChainDiff diff;
      diff.file.file = *file;
      diff.path = file->name;
      diff.firstLine = std::string(lines[0]);
      diffs.push_back(std::move(diff));
      diffBytes.push_back(content);
    } else if (!anyList) {
      anyList = true;
      list = content;
    }
  }
  // The folder's order: newest first by time, a permutation of what it was
  // given, whatever the names and times.
  std::vector<zvldata::FolderFile> folder;
  for (size_t i = 0; i < diffs.size(); ++i) {
    folder.push_back(
        {diffs[i].file.file, static_cast<long long>(diffBytes[i].size() % 4), 0, 0, 0});
  }
  zvldata::SortNewestFirst(folder);
  Check(folder.size() == diffs.size());
  for (size_t i = 1; i < folder.size(); ++i) Check(folder[i - 1].modified >= folder[i].modified);
  if (!anyList) return 0;
  zvldata::DiffChain chain;
  std::string error;
  const zvldata::DiffReader read = [&](size_t i, std::string& bytes, std::string&) {
    bytes = diffBytes[i];
    return true;
  };
  if (!zvldata::FollowDiffs(list, zvldata::ListDay(list, 1), diffs, read, "NODELIST", chain,
                            error)) {
    Check(!error.empty());
    return 0;
  }
  Check(chain.applied.size() + chain.passedOver.size() == diffs.size());
  if (chain.made.empty()) return 0;
  Check(chain.made.size() <= zvldata::kMaxListBytes);
  const std::vector<std::string_view> lines = zvldata::SplitListLines(chain.made);
  Check(!lines.empty());
  const std::optional<uint16_t> stated = zvldata::StatedCrc(lines[0]);
  Check(!stated || *stated == zvldata::ListCrc(lines));
  const auto kept = zvldata::ParseListFileName(chain.madeName, "NODELIST", "NODEDIFF");
  Check(kept.has_value() && !kept->isDiff && !kept->packed);
  return 0;
}
