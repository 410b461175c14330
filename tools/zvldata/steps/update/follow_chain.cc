#include "zvldata/steps/update/follow_chain.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "kit/outside_text.h"
#include "zvldata/base/counted.h"
#include "zvldata/base/nanoseconds.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodelist.h"
#include "zvldata/store/write_file.h"

namespace zvldata {
namespace {

// A file's first line as a message shows it.
std::string FirstLine(std::string_view bytes) {
  const std::vector<std::string_view> lines = SplitListLines(bytes.substr(0, 4096));
  return lines.empty() ? std::string() : zvl::OutsideText(lines[0]);
}

// Keeps the list the diffs made in NLDIR, so next week's diff applies to
// it. A file of that name is left alone: it must already be this list.
bool KeepMadeList(const Folder& folder, const std::string& name, const std::string& bytes,
                  bool& written, std::string& error) {
  written = false;
  auto alreadyThere = [&] {
    struct stat st {};
    if (!folder.StatAt(name, st)) return false;
    // Read only as the one it must be: a link, a FIFO or a larger file is
    // not this list.
    const RegularFile there = folder.OpenRegularFile(name, bytes.size());
    std::string held;
    int readError = 0;
    if (there.ok() && ReadRegularFile(there, held, readError) && held == bytes) return true;
    error = folder.PathOf(name) + " is there already (" + AgeOf(Nanoseconds(st.st_mtim)) +
            ") and is not the list the nodediffs make; it is left as it is: move it away if it "
            "is an old one, and run the update again";
    return true;
  };
  if (alreadyThere()) return error.empty();
  if (WriteNewFile(folder, name, bytes, error)) {
    written = true;
    return true;
  }
  // Another update of the same folder may have kept the same list first.
  if (errno != EEXIST) return false;
  const std::string failure = error;
  error.clear();
  if (alreadyThere()) return error.empty();
  error = failure;
  return false;
}

}  // namespace

FollowedChain FollowTheChain(const UpdateRun& run, const NodelistFolder& nl, ChosenList& chosen) {
  FollowedChain followed;
  const DiffReader readDiff = [&](size_t i, std::string& bytes, std::string& why) {
    std::vector<std::string> notes;
    if (!ReadFolderFile(nl.folder, chosen.diffs[i].file, kMaxListBytes, bytes, why) ||
        !UnpackListBytes(bytes, notes, why)) {
      why = chosen.diffs[i].path + ": " + why;
      return false;
    }
    return true;
  };
  DiffChain chain;
  std::string error;
  if (!FollowDiffs(chosen.bytes, chosen.day, chosen.diffs, readDiff, run.listBase, chain, error)) {
    followed.ends =
        Refuse(run, error + "; the update stops there: fetch that file again, or remove it");
    return followed;
  }
  const std::string& newest = chain.made.empty() ? chosen.bytes : chain.made;
  const int newestDay = ListDay(newest, chosen.day);
  Counted<std::string> passed;
  for (size_t i : chain.passedOver) {
    const ChainDiff& diff = chosen.diffs[i];
    // A diff of the list's own day or before made it, or an older one.
    if (diff.early || !IsLaterDay(diff.file.file.day, newestDay, diff.file.file.packed)) continue;
    followed.passedOver = true;
    passed.Add(diff.path + " passed over: it is a nodediff for the list \"" +
               zvl::OutsideText(diff.firstLine) + "\", not for \"" + FirstLine(newest) + "\"");
  }
  SayLines(run.err, passed, kNotesSaid);
  if (!run.quiet) {
    Counted<std::string> unchecked;
    for (size_t i : chain.withoutCrc) {
      unchecked.Add(chosen.diffs[i].path +
                    ": warning: the new list's first line gives no CRC; it is not checked");
    }
    SayLines(run.err, unchecked, kNotesSaid, "");
  }
  followed.newestTime = chosen.file.modified;
  for (size_t i : chain.applied) {
    followed.newestTime = std::max(followed.newestTime, chosen.diffs[i].file.modified);
  }
  if (chain.made.empty()) {
    followed.name = chosen.file.file.name;
    followed.list = std::move(chosen.bytes);
    return followed;
  }
  followed.name = chain.madeName;
  bool written = false;
  if (!KeepMadeList(nl.folder, followed.name, chain.made, written, error)) {
    followed.ends = Refuse(run, error);
    return followed;
  }
  if (written) {
    run.said << "zvldata: " << nl.folder.PathOf(followed.name) << " written from "
             << chosen.file.file.name;
    for (size_t k = 0; k < chain.applied.size(); ++k) {
      run.said << (k == 0 ? " with " : ", ") << chosen.diffs[chain.applied[k]].file.file.name;
    }
    run.said << "\n";
  }
  followed.kept = nl.folder.PathOf(followed.name);
  followed.list = std::move(chain.made);
  followed.crc = chain.madeCrc;
  return followed;
}

}  // namespace zvldata
