#include "zvldata/commands/update_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "zvldata/base/path.h"
#include "zvldata/base/read_file.h"
#include "zvldata/base/text.h"
#include "zvldata/commands/list_options.h"
#include "zvldata/commands/store_options.h"
#include "zvldata/format/records.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/directory_holds.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"
#include "zvldata/steps/write_html_view.h"
#include "zvldata/store/generation.h"
#include "zvldata/store/shared_folder.h"
#include "zvldata/store/write_new_file.h"

namespace zvldata {
namespace {

// Reads a list or diff of the folder, with its modification time.
bool Load(const std::string& nlDir, const ListFileName& name, LoadedListFile& file,
          std::string& error) {
  file = LoadedListFile{name, Join(nlDir, name.name), {}, 0};
  struct stat st {};
  if (::stat(file.path.c_str(), &st) == 0) {
    file.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return ReadListFile(file.path, file.bytes, error);
}

std::string FirstLine(const std::string& bytes) {
  const std::vector<std::string_view> lines = SplitListLines(bytes);
  return lines.empty() ? std::string() : ShownInMessage(lines[0], 120);
}

// Keeps the list the diffs made in NLDIR, so next week's diff applies to
// it. A file of that name is left alone: it must already be this list.
bool KeepMadeList(const std::string& path, const std::string& bytes, NewFileCalls& calls,
                  bool& written, std::string& error) {
  written = false;
  auto alreadyThere = [&] {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    std::string there;
    int readError = 0;
    if (S_ISREG(st.st_mode) && ReadWholeFile(path, there, readError) && there == bytes) {
      return true;
    }
    error = path + " is there already and is not the list the nodediffs make; it is left as it is";
    return true;
  };
  if (alreadyThere()) return error.empty();
  if (WriteNewFile(path, bytes, error, calls)) {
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

bool ParseUpdateArgs(const std::vector<std::string>& args, UpdateOptions& options,
                     std::string& why) {
  std::vector<std::string> folders;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (ParseListOption(args, i, options, why) || ParseStoreOption(args, i, options.store, why) ||
        ParseHtmlOption(args, i, options.html, why)) {
      if (!why.empty()) return false;
    } else if (a == "--quiet" || a == "-q") {
      options.quiet = true;
    } else if (a == "--list-name" || a == "--diff-name") {
      std::string bad;
      if (i + 1 >= args.size()) {
        why = a + " takes a base name";
        return false;
      }
      if (!IsListBaseName(args[i + 1], bad)) {
        why = a + " " + bad;
        return false;
      }
      (a == "--list-name" ? options.listBase : options.diffBase) = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      why = "unknown option " + a;
      return false;
    } else {
      folders.push_back(a);
    }
  }
  if (folders.size() != 2) {
    why = "update takes NLDIR and DIR";
    return false;
  }
  // The same base would make every diff a list too.
  if (ParseListFileName(options.listBase + ".001", options.diffBase, "").has_value()) {
    why = "--list-name and --diff-name must differ";
    return false;
  }
  options.nlDir = folders[0];
  options.dir = folders[1];
  return true;
}

int RunUpdate(const UpdateOptions& options, std::ostream& out, std::ostream& err) {
  const std::string nothing = "zvldata: nothing written to " + options.dir + "\n";
  std::ostream nowhere(nullptr);
  std::ostream& said = options.quiet ? nowhere : out;
  auto refuse = [&](const std::string& why) {
    err << "zvldata: " << why << "\n" << nothing;
    return kExitRefused;
  };

  // Root reads and writes NLDIR by name: not where another user may write.
  if (const std::string shared =
          SharedFolderRefusal(options.nlDir, -1, FolderUse::kRead, options.store.allowSharedFolder);
      !shared.empty()) {
    return refuse(shared);
  }
  std::vector<ListFileName> names;
  std::string error;
  if (!ScanListFolder(options.nlDir, options.listBase, options.diffBase, names, error)) {
    return refuse(error);
  }
  // What a killed run left: never read (the names are hidden), removed.
  NewFileCalls system;
  NewFileCalls& calls = options.newFileCalls != nullptr ? *options.newFileCalls : system;
  RemoveLeftovers(
      options.nlDir,
      [&](std::string_view target) {
        const auto f = ParseListFileName(target, options.listBase, options.diffBase);
        return f && !f->isDiff && !f->packed;
      },
      calls);
  std::vector<LoadedListFile> files;
  for (const ListFileName& name : names) {
    if (name.isDiff) continue;
    LoadedListFile f;
    if (!Load(options.nlDir, name, f, error)) return refuse(error);
    files.push_back(std::move(f));
  }
  if (files.empty()) {
    return refuse(options.nlDir + " holds no nodelist (looked for " + options.listBase +
                  ".nnn and packed " + options.listBase + ".Xnn, in any letter case)");
  }
  // Day numbers come round each year: in a folder the mailer never prunes,
  // a file modified half a year before the newest list is last year's, and
  // its day number says nothing about this week.
  constexpr long long kHalfYear = 183LL * 24 * 60 * 60 * 1000000000LL;
  long long latest = 0;
  for (const LoadedListFile& f : files) latest = std::max(latest, f.modified);
  const auto lastYears = [&](const LoadedListFile& f) { return f.modified < latest - kHalfYear; };
  files.erase(std::remove_if(files.begin(), files.end(), lastYears), files.end());
  // Only a diff newer than the newest list can chain onto it; older ones
  // made the lists already there and are not read.
  int newestDay = 0;
  NewestList(files, newestDay);
  for (const ListFileName& name : names) {
    if (!name.isDiff || !IsLaterDay(name.day, newestDay, name.packed)) continue;
    LoadedListFile f;
    if (!Load(options.nlDir, name, f, error)) return refuse(error);
    if (lastYears(f)) continue;
    files.push_back(std::move(f));
  }

  DiffChain chain;
  if (!FollowDiffs(files, options.listBase, chain, error)) {
    return refuse(error + "; the update stops there");
  }
  for (size_t i : chain.passedOver) {
    err << "zvldata: " << files[i].path << " passed over: it is a nodediff for the list \""
        << FirstLine(files[i].bytes) << "\", not for \""
        << FirstLine(chain.made.empty() ? files[chain.start].bytes : chain.made) << "\"\n";
  }
  if (!options.quiet) {
    for (size_t i : chain.withoutCrc) {
      err << files[i].path << ": warning: the new list's first line gives no CRC; it is not "
          << "checked\n";
    }
  }

  std::string listPath = files[chain.start].path;
  const std::string* list = &files[chain.start].bytes;
  if (!chain.made.empty()) {
    listPath = Join(options.nlDir, chain.madeName);
    bool written = false;
    if (!KeepMadeList(listPath, chain.made, calls, written, error)) return refuse(error);
    if (written) {
      said << "zvldata: " << listPath << " written from " << files[chain.start].file.name;
      for (size_t k = 0; k < chain.applied.size(); ++k) {
        said << (k == 0 ? " with " : ", ") << files[chain.applied[k]].file.name;
      }
      said << "\n";
    }
    list = &chain.made;
  }

  NodelistImport result;
  ListImportOptions reading = options;
  reading.showWarnings = !options.quiet;
  if (!ReadListForImport(listPath, SplitListLines(*list), reading, nothing, result, err)) {
    return kExitRefused;
  }
  std::vector<Node> nodes;
  if (!NodesOfImport(result, nothing, nodes, err)) return kExitRefused;
  // Nothing to write leaves DIR's files as they are, times and all, so a
  // weekly job that finds no new list changes nothing.
  const DataFiles data = MakeDataFiles(nodes);
  if (DirectoryHolds(options.dir, data)) {
    // A run killed after its swap left the old generation beside DIR.
    GenerationReport cleared;
    ClearStoppedRuns(options.dir, data, options.store, cleared,
                     [&](const std::string& line) { said << line << std::endl; });
    if (!cleared.error.empty()) {
      refuse(cleared.error);
      return cleared.busy ? kExitBusy : kExitRefused;
    }
    for (const std::string& warning : cleared.warnings) {
      err << "zvldata: warning: " << warning << "\n";
    }
    said << "zvldata: " << options.dir << " is current with " << listPath << "; nothing written\n";
    if (const int status = WriteHtmlAfter(options.dir, options.html, options.store, said, err);
        status != kExitOk) {
      return status;
    }
    return options.quiet ? kExitOk : CheckedOutput(kExitOk, out, err);
  }
  if (const int status = WriteDirectory(data, options.dir, options.store, said, err);
      status != kExitOk) {
    return status;
  }
  said << ImportSummary(result, options.dir);
  if (const int status = WriteHtmlAfter(options.dir, options.html, options.store, said, err);
      status != kExitOk) {
    return status;
  }
  return options.quiet ? kExitOk : CheckedOutput(kExitOk, out, err);
}

}  // namespace zvldata
