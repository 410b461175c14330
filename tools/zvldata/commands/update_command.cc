#include "zvldata/commands/update_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/outside_text.h"
#include "zvldata/base/nanoseconds.h"
#include "zvldata/base/path.h"
#include "zvldata/base/text.h"
#include "zvldata/format/records.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"
#include "zvldata/steps/directory_holds.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"
#include "zvldata/steps/write_html_view.h"
#include "zvldata/store/generation.h"
#include "zvldata/store/shared_folder.h"
#include "zvldata/store/write_file.h"

namespace zvldata {
namespace {

// How long ago a file was modified, for a sysop deciding what to remove.
std::string Age(long long modified) {
  const long long seconds = (NowNanoseconds() - modified) / kSecondNanoseconds;
  constexpr long long kHour = 3600, kDay = 24 * kHour;
  if (seconds < 0) return "dated in the future";
  if (seconds < 2 * kHour) return std::to_string(seconds / 60) + " minutes old";
  if (seconds < 2 * kDay) return std::to_string(seconds / kHour) + " hours old";
  return std::to_string(seconds / kDay) + " days old";
}

// A file's first line as a message shows it.
std::string FirstLine(std::string_view bytes) {
  const std::vector<std::string_view> lines = SplitListLines(bytes.substr(0, 4096));
  return lines.empty() ? std::string() : zvl::OutsideText(lines[0]);
}

std::string Numbers(const std::vector<long>& numbers) {
  std::string text;
  for (long n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

// What a run reads, as the stamp records it: the options that choose what
// is imported, and each file of the folder by name, size, times and inode.
// A new, changed or removed file, or other options, is other input.
std::string InputsOf(const UpdateOptions& options, const std::vector<FolderFile>& files) {
  std::string inputs = "options zones=" + Numbers(options.selection.zones) +
                       " nets=" + Numbers(options.selection.nets) +
                       " down=" + std::to_string(options.selection.includeDown) +
                       " crc=" + std::to_string(options.checkCrc) +
                       " charset=" + std::to_string(static_cast<int>(options.rules.charset)) +
                       " na=" + Numbers(options.rules.naZones) + "\n";
  for (const FolderFile& f : files) {
    inputs += "file " + KeptListLine(f.file.name, f.device, f.inode, f.size, f.modified) + " " +
              std::to_string(f.changed) + "\n";
  }
  return inputs;
}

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
struct ReadFile {
  enum class Kind { kList, kDiff, kBad } kind = Kind::kBad;
  std::string bytes;
  std::string why;
  std::vector<std::string> notes;
};

constexpr std::string_view kFetchAgain = ": a download that failed? Fetch it again, or remove it";

ReadFile ReadWeekFile(const Folder& folder, const FolderFile& file) {
  ReadFile r;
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
    r.kind = ReadFile::Kind::kDiff;
  } else if (IsNodelist(lines)) {
    r.kind = ReadFile::Kind::kList;
  } else {
    r.why = lines.empty() ? "no lines" + std::string(kFetchAgain)
                          : "neither a nodelist nor a nodediff: not used; remove it";
    r.bytes.clear();
  }
  return r;
}

// A list's warnings as a weekly mail can carry them: a few one per line,
// many as one line with their count and the first of them.
void ShowWarnings(const std::string& path, const std::vector<LineNote>& warnings,
                  std::ostream& err) {
  constexpr size_t kOnePerLine = 3;
  if (warnings.size() <= kOnePerLine) {
    for (const LineNote& w : warnings) {
      err << path << ":" << w.line << ": warning: " << w.message << "\n";
    }
    return;
  }
  err << path << ": warning: " << warnings.size() << " entries to look at, the first:";
  for (size_t i = 0; i < kOnePerLine; ++i) {
    err << (i == 0 ? " " : "; ") << "line " << warnings[i].line << ": " << warnings[i].message;
  }
  err << "; zvldata import of the list names every one\n";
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
    error = folder.PathOf(name) + " is there already (" + Age(Nanoseconds(st.st_mtim)) +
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

// The files of `now` that are as `before` listed them (or the list this
// run kept): what the stamp may vouch for. A file that came meanwhile was
// not looked at, so it is left out and the next run reads the folder.
std::vector<FolderFile> SeenFiles(const std::vector<FolderFile>& before,
                                  const std::vector<FolderFile>& now, const std::string& kept) {
  std::vector<FolderFile> seen;
  for (const FolderFile& f : now) {
    const bool known = std::any_of(before.begin(), before.end(), [&](const FolderFile& b) {
      return b.file.name == f.file.name && b.inode == f.inode && b.device == f.device &&
             b.size == f.size && b.modified == f.modified && b.changed == f.changed;
    });
    if (known || f.file.name == kept) seen.push_back(f);
  }
  return seen;
}

// The kept list's line for the file of that name now in the folder.
std::string KeptLine(const std::vector<FolderFile>& files, const std::string& name) {
  for (const FolderFile& f : files) {
    if (f.file.name == name) return KeptListLine(name, f.device, f.inode, f.size, f.modified);
  }
  return {};
}

// Removes the list an earlier update made once it is out of date, when
// the folder still holds that very file; never a file the network sent.
void RemoveOldKeptList(const Folder& folder, const std::string& keptLine, std::ostream& said) {
  const std::string name = keptLine.substr(0, keptLine.find(' '));
  struct stat st {};
  if (name.empty() || !folder.StatAt(name, st) || !S_ISREG(st.st_mode)) return;
  if (KeptListLine(name, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim)) != keptLine) {
    return;
  }
  if (folder.Unlink(name)) {
    said << "zvldata: " << folder.PathOf(name)
         << " removed: an earlier update made it, and a newer list has taken its place\n";
  }
}

}  // namespace

int RunUpdate(const UpdateOptions& options, std::ostream& out, std::ostream& err) {
  std::string nothing = "zvldata: nothing written to " + options.dir + "\n";
  std::ostream nowhere(nullptr);
  std::ostream& said = options.quiet ? nowhere : out;
  auto refuse = [&](const std::string& why) {
    err << "zvldata: " << why << "\n" << nothing;
    return kExitRefused;
  };

  Folder folder;
  std::vector<FolderFile> names;
  std::string error, shared;
  // Root reads NLDIR by name: not where another user may write.
  if (!OpenCheckedFolder(options.nlDir, FolderUse::kRead, options.store.allowSharedFolder, folder,
                         shared)) {
    return refuse(options.nlDir + ": " + std::strerror(errno));
  }
  if (!shared.empty()) return refuse(shared);
  // One update of a folder at a time, from its listing to its stamp: runs
  // started together write DIR once, and those that waited find it current.
  if (!folder.Hold(options.store.waitSeconds, [&] {
        said << "zvldata: waiting for another update of " << options.nlDir << "\n" << std::flush;
      })) {
    refuse("another update of " + options.nlDir + " still runs after " +
           std::to_string(options.store.waitSeconds) + " seconds; try again later");
    return kExitBusy;
  }
  if (!ScanListFiles(folder, options.listBase, options.diffBase, names, error)) {
    return refuse(error);
  }
  // What a killed run left: never read (the names are hidden), removed.
  RemoveLeftovers(folder, [&](std::string_view target) {
    const auto f = ParseListFileName(target, options.listBase, options.listBase);
    return f && !f->packed;
  });
  DropLastYears(names);
  SortNewestFirst(names);
  // Needs the sysop, so said every run: a wrong time outranks nothing,
  // but the file may be the week's own.
  const long long clock = NowNanoseconds();
  for (const FolderFile& f : names) {
    if (!IsDatedAhead(f, clock)) continue;
    err << "zvldata: warning: " << folder.PathOf(f.file.name) << " is dated "
        << (f.modified - clock) / kDayNanoseconds
        << " days ahead of the clock: read after the files dated before now; if it is the "
           "newest, give it the right time (touch it)\n";
  }
  const std::string lookedFor = options.nlDir + " holds no nodelist (looked for " +
                                options.listBase + ".nnn and packed " + options.listBase +
                                ".Xnn, in any letter case)";
  if (names.empty()) return refuse(lookedFor);

  // Nothing in NLDIR changed since DIR was written from it: DIR is current,
  // told from the listing alone.
  DataFiles ourNames = MakeDataFiles({});
  AddStamp({}, ourNames);
  const std::string inputs = InputsOf(options, names);
  UpdateStamp previous;
  const Place dir = FindPlace(options.dir, options.store.allowSharedFolder);
  const bool stamped = ReadStamp(dir, previous);
  // Under the lock beside DIR: a refused folder or a busy lock is said,
  // with its status; 0 when all is well.
  auto clearStoppedRuns = [&] {
    GenerationReport cleared;
    ClearStoppedRuns(dir, ourNames, options.store, cleared,
                     [&](const std::string& line) { said << line << std::endl; });
    if (!cleared.error.empty()) {
      refuse(cleared.error);
      return cleared.busy ? kExitBusy : kExitRefused;
    }
    for (const std::string& warning : cleared.warnings) {
      err << "zvldata: warning: " << warning << "\n";
    }
    return kExitOk;
  };
  if (stamped && previous.inputs == inputs) {
    if (const int status = clearStoppedRuns(); status != kExitOk) return status;
    said << "zvldata: " << options.dir << " is current with " << folder.PathOf(previous.list)
         << "; no new file in " << options.nlDir << " since; nothing written\n";
    if (const int status = WriteHtmlAfter(options.dir, options.html, options.store, said, err);
        status != kExitOk) {
      return status;
    }
    return options.quiet ? kExitOk : CheckedOutput(kExitOk, out, err);
  }

  // Newest first, up to the newest full list: older files are known by
  // their names and times only, and never opened.
  std::vector<ChainDiff> diffs;
  std::vector<const FolderFile*> diffFiles;
  std::vector<std::string> unusable;
  const FolderFile* listFile = nullptr;
  std::string list;
  // Reads one file: a diff joins the chain's candidates; a list is
  // returned. A file read only in case it chains is said nothing of.
  std::vector<bool> early;
  auto readOne = [&](const FolderFile& f, bool inCase) {
    ReadFile r = ReadWeekFile(folder, f);
    const std::string path = folder.PathOf(f.file.name);
    if (inCase && r.kind != ReadFile::Kind::kDiff) return r;
    for (const std::string& note : r.notes) said << "zvldata: " << path << ": " << note << "\n";
    if (r.kind == ReadFile::Kind::kBad) {
      unusable.push_back(path + " (" + Age(f.modified) + "): " + r.why);
      err << "zvldata: " << unusable.back() << "\n";
    } else if (r.kind == ReadFile::Kind::kDiff) {
      diffs.push_back({f.file, path, std::string(SplitListLines(r.bytes)[0])});
      diffFiles.push_back(&f);
      early.push_back(inCase);
    }
    return r;
  };
  size_t at = 0;
  for (; at < names.size() && listFile == nullptr; ++at) {
    ReadFile r = readOne(names[at], false);
    if (r.kind == ReadFile::Kind::kList) {
      listFile = &names[at];
      list = std::move(r.bytes);
    }
  }
  if (listFile == nullptr) {
    return refuse(unusable.empty() ? lookedFor
                                   : options.nlDir + " holds no nodelist that can be used");
  }
  const int listDay = ListDay(list, listFile->file.day);
  // A late list: the network's next diff may have come before it, and
  // then lies below it by time. The files of the week before the list
  // that are of a later day are read too, in case they chain; older files
  // still are not.
  constexpr long long kEarlyDiffWindow = 7 * kDayNanoseconds;
  for (; at < names.size(); ++at) {
    const FolderFile& f = names[at];
    if (f.modified < listFile->modified - kEarlyDiffWindow) break;
    if (IsLaterDay(f.file.day, listDay, f.file.packed)) readOne(f, true);
  }
  if (!unusable.empty()) {
    err << "zvldata: the update goes on with " << folder.PathOf(listFile->file.name)
        << ", the newest nodelist that can be used\n";
  }

  const DiffReader readDiff = [&](size_t i, std::string& bytes, std::string& why) {
    std::vector<std::string> notes;
    if (!ReadFolderFile(folder, *diffFiles[i], kMaxListBytes, bytes, why) ||
        !UnpackListBytes(bytes, notes, why)) {
      why = diffs[i].path + ": " + why;
      return false;
    }
    return true;
  };
  DiffChain chain;
  if (!FollowDiffs(list, listDay, diffs, readDiff, options.listBase, chain, error)) {
    return refuse(error + "; the update stops there: fetch that file again, or remove it");
  }
  const std::string& newest = chain.made.empty() ? list : chain.made;
  int newestDay = ListDay(newest, listDay);
  bool passedOver = false;
  for (size_t i : chain.passedOver) {
    // A diff of the list's own day or before made it, or an older one.
    if (early[i] || !IsLaterDay(diffs[i].file.day, newestDay, diffs[i].file.packed)) continue;
    passedOver = true;
    err << "zvldata: " << diffs[i].path << " passed over: it is a nodediff for the list \""
        << zvl::OutsideText(diffs[i].firstLine) << "\", not for \"" << FirstLine(newest) << "\"\n";
  }
  if (!options.quiet) {
    for (size_t i : chain.withoutCrc) {
      err << diffs[i].path << ": warning: the new list's first line gives no CRC; it is not "
          << "checked\n";
    }
  }

  std::string listName = listFile->file.name;
  if (!chain.made.empty()) {
    listName = chain.madeName;
    bool written = false;
    if (!KeepMadeList(folder, listName, chain.made, written, error)) {
      return refuse(error);
    }
    if (written) {
      said << "zvldata: " << folder.PathOf(listName) << " written from " << listFile->file.name;
      for (size_t k = 0; k < chain.applied.size(); ++k) {
        said << (k == 0 ? " with " : ", ") << diffs[chain.applied[k]].file.name;
      }
      said << "\n";
    }
    nothing = "zvldata: nothing written to " + options.dir + "; " + folder.PathOf(listName) +
              " stays for the next run\n";
  }
  const std::string listPath = folder.PathOf(listName);

  NodelistImport result;
  ListImportOptions reading = options;
  reading.showWarnings = false;  // summed up below, once the directory changes
  if (!ReadListForImport(listPath, SplitListLines(newest), reading, nothing, result, err)) {
    return kExitRefused;
  }
  std::vector<Node> nodes;
  if (!NodesOfImport(result, nothing, nodes, err)) return kExitRefused;
  DataFiles data = MakeDataFiles(nodes);
  const bool sameRecords = DirectoryHolds(dir, data);

  // The stamp: what this run read, as the folder holds it now.
  UpdateStamp stamp;
  stamp.list = listName;
  std::vector<FolderFile> now;
  if (!ScanListFiles(folder, options.listBase, options.diffBase, now, error)) {
    return refuse(error);
  }
  if (!chain.made.empty()) {
    stamp.kept = KeptLine(now, listName);
  } else if (!previous.kept.empty() && previous.kept == KeptLine(now, listName)) {
    stamp.kept = previous.kept;  // still the newest list, made by an earlier run
  }
  // The list an earlier run kept goes once a newer one is kept: the stamp
  // counts it gone.
  const bool removeOld = !previous.kept.empty() && previous.kept != stamp.kept;
  const std::string oldName = previous.kept.substr(0, previous.kept.find(' '));
  if (removeOld) {
    now.erase(std::remove_if(now.begin(), now.end(),
                             [&](const FolderFile& f) { return f.file.name == oldName; }),
              now.end());
  }
  std::vector<FolderFile> seen = SeenFiles(names, now, listName);
  DropLastYears(seen);
  SortNewestFirst(seen);
  stamp.inputs = InputsOf(options, seen);
  // A file that needs the sysop is named by every run until it is dealt
  // with: the stamp never says such a folder is current.
  if (!unusable.empty() || passedOver) stamp.inputs += "unsettled\n";
  AddStamp(stamp, data);

  const bool write = !DirectoryHolds(dir, data);
  if (write) {
    if (const int status = WriteDirectory(data, dir, options.store, said, err); status != kExitOk) {
      return status;
    }
  } else if (const int status = clearStoppedRuns(); status != kExitOk) {
    return status;
  }
  if (removeOld) RemoveOldKeptList(folder, previous.kept, said);
  if (!sameRecords && !options.quiet) ShowWarnings(listPath, result.warnings, err);
  if (sameRecords && write) {
    said << "zvldata: " << options.dir << " is current: " << listPath
         << (listName == previous.list ? "" : " is new and")
         << " changes no record; only the stamp in " << options.dir << " is new\n";
  } else if (sameRecords) {
    said << "zvldata: " << options.dir << " is current with " << listPath << "; nothing written\n";
  } else {
    said << ImportSummary(result, options.dir);
  }
  if (const int status = WriteHtmlAfter(options.dir, options.html, options.store, said, err);
      status != kExitOk) {
    return status;
  }
  if (!unusable.empty()) {
    err << "zvldata: " << options.dir << " holds " << listPath << "; " << unusable.size()
        << (unusable.size() == 1 ? " newer file needs" : " newer files need")
        << " you (see above)\n";
    return kExitRefused;
  }
  return options.quiet ? kExitOk : CheckedOutput(kExitOk, out, err);
}

}  // namespace zvldata
