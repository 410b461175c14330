#include "zvldata/steps/update/choose_list.h"

#include <utility>

#include "zvldata/base/nanoseconds.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

// A web page saved under a list's name: what a failed download leaves.
bool IsWebPage(std::string_view bytes) {
  while (!bytes.empty() &&
         (bytes[0] == ' ' || bytes[0] == '\t' || bytes[0] == '\r' || bytes[0] == '\n' ||
          bytes[0] == '\xEF' || bytes[0] == '\xBB' || bytes[0] == '\xBF')) {
    bytes.remove_prefix(1);
  }
  return !bytes.empty() && bytes[0] == '<';
}

// One of the week's files, read: a list, a diff, or what stops it being
// used (a reason for a message after its name, never its content).
struct WeekFile {
  enum class Kind { kList, kDiff, kBad } kind = Kind::kBad;
  std::string bytes;
  std::string why;
  std::vector<std::string> notes;
};

constexpr std::string_view kFetchAgain = ": a download that failed? Fetch it again, or remove it";

WeekFile ReadWeekFile(const Folder& folder, const FolderFile& file) {
  WeekFile r;
  if (!ReadFolderFile(folder, file, kMaxListBytes, r.bytes, r.why)) return r;
  if (r.bytes.empty()) {
    r.why = "empty (0 bytes)" + std::string(kFetchAgain);
    return r;
  }
  if (IsWebPage(r.bytes)) {
    r.why = "a web page (HTML), not a nodelist" + std::string(kFetchAgain);
    r.bytes.clear();
    return r;
  }
  if (!UnpackListBytes(r.bytes, r.notes, r.why)) {
    r.bytes.clear();
    return r;
  }
  const std::vector<std::string_view> lines = SplitListLines(r.bytes);
  if (IsNodediff(lines)) {
    r.kind = WeekFile::Kind::kDiff;
  } else if (IsNodelist(lines)) {
    r.kind = WeekFile::Kind::kList;
  } else {
    r.why = lines.empty() ? "no lines" + std::string(kFetchAgain)
                          : "neither a nodelist nor a nodediff: not used; remove it";
    r.bytes.clear();
  }
  return r;
}

// Reads `f`: a diff joins the chain's candidates, a list is the caller's.
// A file read only in case it chains (`early`) is said nothing of.
WeekFile ReadOne(const UpdateRun& run, const NodelistFolder& nl, const FolderFile& f, bool early,
                 ChosenList& chosen) {
  WeekFile r = ReadWeekFile(nl.folder, f);
  const std::string path = nl.folder.PathOf(f.file.name);
  if (early && r.kind != WeekFile::Kind::kDiff) return r;
  for (const std::string& note : r.notes) run.said << "zvldata: " << path << ": " << note << "\n";
  if (r.kind == WeekFile::Kind::kBad) {
    // Named as found, the first few; the rest summed once the look is over.
    chosen.unusable.Add(path + " (" + AgeOf(f.modified) + "): " + r.why);
    if (chosen.unusable.size() <= kNotesSaid) {
      run.err << "zvldata: " << chosen.unusable.kept().back() << "\n";
    }
  } else if (r.kind == WeekFile::Kind::kDiff) {
    chosen.diffs.push_back({f, path, std::string(SplitListLines(r.bytes)[0]), early});
  }
  return r;
}

}  // namespace

ChosenList ChooseList(const UpdateRun& run, const NodelistFolder& nl) {
  ChosenList chosen;
  const std::vector<FolderFile>& files = nl.files;
  size_t at = 0;
  bool found = false;
  for (; at < files.size() && !found; ++at) {
    WeekFile r = ReadOne(run, nl, files[at], false, chosen);
    if (r.kind == WeekFile::Kind::kList) {
      found = true;
      chosen.file = files[at];
      chosen.bytes = std::move(r.bytes);
    }
  }
  const auto sayTheRest = [&] {
    if (chosen.unusable.size() <= kNotesSaid) return;
    run.err << "zvldata: ... and " << chosen.unusable.size() - kNotesSaid << " more files of "
            << run.nlDir << " that cannot be used\n";
  };
  if (!found) {
    sayTheRest();
    chosen.ends =
        Refuse(run, chosen.unusable.empty() ? NoListIn(run, nl.folder)
                                            : run.nlDir + " holds no nodelist that can be used");
    return chosen;
  }
  chosen.day = ListDay(chosen.bytes, chosen.file.file.day);
  constexpr long long kEarlyDiffWindow = 7 * kDayNanoseconds;
  for (; at < files.size(); ++at) {
    const FolderFile& f = files[at];
    if (f.modified < chosen.file.modified - kEarlyDiffWindow) break;
    if (IsLaterDay(f.file.day, chosen.day, f.file.packed)) ReadOne(run, nl, f, true, chosen);
  }
  sayTheRest();
  if (!chosen.unusable.empty()) {
    run.err << "zvldata: the update goes on with " << nl.folder.PathOf(chosen.file.file.name)
            << ", the newest nodelist that can be used\n";
  }
  return chosen;
}

}  // namespace zvldata
