#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/folder.h"
#include "zvldata/format/records.h"
#include "zvldata/nodelist/list_date.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/import_list.h"

namespace zvldata {

// The file update and import put in each generation they write, beside
// the data files: which list the directory holds and of what day, and (for
// update) what it was made from, so the next run can tell it is current
// from NLDIR's listing, without reading or importing a list. The door never
// reads it; build carries it over untouched, so it also names each data
// file's size and hash, and one that no longer matches them is no stamp at
// all. An import's names no input: the next update reads NLDIR.
inline constexpr std::string_view kStampName = "ZVLDATA.STM";

// The stamp, line by line:
//   zvldata update stamp 1
//   list NAME                           the list DIR holds, in NLDIR
//   kept NAME DEV INODE SIZE MTIME      the list update made and keeps there
//   first-line TEXT                     that list's first line (as OutsideText shows it)
//   dated YYYY-MM-DD line|file          its day, by its first line or its file's time
//   input options zones=.. nets=.. down=0|1 crc=0|1 charset=N na=..
//   input file NAME DEV INODE SIZE MTIME CTIME    each file of NLDIR read
//   input unsettled                     a file needs the sysop: never current
//   data NAME SIZE HASH                 each data file, FNV-1a in hex
// Times in nanoseconds. Read, it is held to what a run writes: at most
// 1 MB, its own through the checked open; a data line only for a data
// file's own name, once, of no more than that file can hold, and one for
// each of them; the list and
// the kept list only by a name in NLDIR, never a path out of it. Anything
// else is no stamp.
struct Stamp {
  std::string list;              // the name of the list the directory holds
  std::string kept;              // the list update made and keeps in NLDIR (KeptLine); or empty
  std::string firstLine;         // the list's first line, shown safe; or empty
  std::optional<ListDate> date;  // the day of the list, when known
  std::string inputs;            // the options and NLDIR's files, as InputsOf gives them

  // The list's first line and its date, from `listBytes` or else from
  // `fileTime`, the time of the newest file it was made of.
  void DateFrom(std::string_view listBytes, long long fileTime);

  // What a run reads: the options that choose what is imported, and each
  // file of the folder by name, size, times and inode, so a new, changed
  // or removed file, or other options, is other input. `unsettled`: a file
  // that needs the sysop, which no later run may call current.
  static std::string InputsOf(const ListImportOptions& options,
                              const std::vector<FolderFile>& files, bool unsettled = false);
  // How the stamp names a list of NLDIR it kept: name, device, inode,
  // size and modification time.
  static std::string KeptLine(const FolderFile& file);

  // `files` with this stamp added (or replaced), naming each of them.
  void AddTo(DataFiles& files) const;

  // The first line the stamp among `files` (what a run wrote) names; empty
  // when there is no stamp there or it names none.
  static std::string FirstLineIn(const DataFiles& files);

  // The stamp of the directory open as `dir`; none when there is none, it
  // cannot be read, it is beyond its limits, or a data file it names is
  // not there with the size and hash it gives. `files`, when given, gets
  // the data files as read to be vouched for.
  static std::optional<Stamp> Read(const Folder& dir, DataFiles* files = nullptr);
};

}  // namespace zvldata
