// The names in the mailer's folder and the lists and diffs behind them:
// the name scan never crashes and reads back only what it was given, and a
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
#include <vector>

#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_files.h"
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
  std::vector<zvldata::LoadedListFile> files;
  bool anyList = false;
  std::string firstName;
  for (size_t at = 0; at <= all.size() && files.size() < 8;) {
    size_t end = all.find('\xFF', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view chunk = all.substr(at, end - at);
    at = end + 1;
    const size_t nul = chunk.find('\0');
    const std::string_view name = chunk.substr(0, nul);
    if (files.empty() && firstName.empty()) firstName = std::string(name);
    Name(name, "NODELIST", "NODEDIFF");
    std::string why;
    if (zvldata::IsListBaseName(firstName, why)) Name(name, firstName, "NODEDIFF");
    if (const std::optional<int> day = zvldata::StatedDay(chunk)) {
      Check(*day >= 1 && *day <= 366);
    }
    const auto file = zvldata::ParseListFileName(name, "NODELIST", "NODEDIFF");
    if (!file) continue;
    anyList = anyList || !file->isDiff;
    const std::string_view content = nul == std::string_view::npos ? "" : chunk.substr(nul + 1);
    files.push_back({*file, file->name, std::string(content), 0});
  }
  if (!anyList) return 0;
  zvldata::DiffChain chain;
  std::string error;
  if (!zvldata::FollowDiffs(files, "NODELIST", chain, error)) {
    Check(!error.empty());
    return 0;
  }
  Check(chain.start < files.size() && !files[chain.start].file.isDiff);
  if (chain.made.empty()) return 0;
  const std::vector<std::string_view> lines = zvldata::SplitListLines(chain.made);
  Check(!lines.empty());
  const std::optional<uint16_t> stated = zvldata::StatedCrc(lines[0]);
  Check(!stated || *stated == zvldata::ListCrc(lines));
  const auto kept = zvldata::ParseListFileName(chain.madeName, "NODELIST", "NODEDIFF");
  Check(kept.has_value() && !kept->isDiff && !kept->packed);
  return 0;
}
