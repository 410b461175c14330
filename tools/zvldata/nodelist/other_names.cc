/*
 * Looks through a folder for nodelists and nodediffs kept under base names other than the two
 * given. A first pass uses only names and file times to pick the newest file of each base. The
 * bases are then sorted newest first and cut to kMaxOtherBases before any content is read, which
 * bounds the reading. What cannot be read, unpacked or recognised is left out without a message.
 */
#include "zvldata/nodelist/other_names.h"

#include <algorithm>

#include "zvldata/base/text.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

// Enough for the two lines the checks look at; a cut in a later line does no harm.
constexpr size_t kLooked = 4096;

// The base of a name shaped BASE.nnn or BASE.Xnn, when it is one.
std::string_view BaseOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  // The dot and three characters: "ABC.123" gives 7 - 3 = 4.
  if (dot == std::string_view::npos || name.size() - dot != 4) return {};
  const std::string_view base = name.substr(0, dot);
  std::string why;
  if (!IsListBaseName(base, why)) return {};
  return ParseListFileName(name, base, base) ? base : std::string_view();
}

}  // namespace

std::vector<OtherName> ListsUnderOtherNames(const Folder& folder, std::string_view listBase,
                                            std::string_view diffBase) {
  struct Newest {
    FolderFile file;
    std::string base;
  };
  std::vector<Newest> bases;
  std::vector<std::string> names;
  if (!folder.Entries(names)) return {};
  for (const std::string& name : names) {
    const std::string_view base = BaseOf(name);
    const std::string upper = UpperAscii(base);
    if (base.empty() || upper == UpperAscii(listBase) || upper == UpperAscii(diffBase)) continue;
    struct stat st {};
    if (!folder.StatAt(name, st, Links::kFollowed) || !S_ISREG(st.st_mode)) continue;
    // The parse cannot come back empty here: BaseOf made the same call and got a result.
    FolderFile file = FolderFileOf(*ParseListFileName(name, base, base), st);
    const auto same = std::find_if(bases.begin(), bases.end(),
                                   [&](const Newest& b) { return UpperAscii(b.base) == upper; });
    if (same == bases.end()) {
      bases.push_back({std::move(file), std::string(base)});
    } else if (file.modified > same->file.modified) {
      // Only the file changes: the base keeps the spelling met first, and on equal times the
      // earlier file stays.
      same->file = std::move(file);
    }
  }
  std::stable_sort(bases.begin(), bases.end(), [](const Newest& a, const Newest& b) {
    return a.file.modified > b.file.modified;
  });
  if (bases.size() > kMaxOtherBases) bases.resize(kMaxOtherBases);
  std::vector<OtherName> found;
  for (const Newest& b : bases) {
    std::string bytes, why;
    std::vector<std::string> notes;
    // The whole file is needed, since it may have to be unpacked before its first lines show. If
    // this one fails, no older file of the same base is tried.
    if (!ReadFolderFile(folder, b.file, kMaxListBytes, bytes, why) ||
        !UnpackListBytes(bytes, notes, why)) {
      continue;
    }
    const std::vector<std::string_view> lines =
        SplitListLines(std::string_view(bytes).substr(0, kLooked));
    const bool diff = IsNodediff(lines);
    if (diff || IsNodelist(lines)) found.push_back({b.file.file.name, b.base, diff});
  }
  return found;
}

}  // namespace zvldata
