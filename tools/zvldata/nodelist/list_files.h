#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// One of the week's files in the folder where the mailer leaves them.
struct ListFileName {
  std::string name;     // as found in the folder
  bool isDiff = false;  // named as a nodediff (what it is, its content says)
  bool packed = false;  // BASE.Xnn: an archive, nn the day's last two digits
  int day = 0;          // nnn (1 to 366), or nn (0 to 99) when packed
};

// Whether `name` is BASE.nnn or BASE.Xnn (X a letter naming the archiver)
// for the list base or the diff base, matched without regard to case. The
// two bases may be one: a network that names its diffs like its lists.
std::optional<ListFileName> ParseListFileName(std::string_view name, std::string_view listBase,
                                              std::string_view diffBase);

// Whether `base` can name the week's files: 1 to 64 characters, no '.', '/' or control byte, so
// BASE.nnn stays a file in the folder. Says why not in `why`.
bool IsListBaseName(std::string_view base, std::string& why);

// A file of the folder as its listing shows it: known without opening it.
struct FolderFile {
  ListFileName file;
  long long modified = 0;  // modification time, in nanoseconds
  long long size = 0;
  dev_t device = 0;
  ino_t inode = 0;
  // Status change time, in nanoseconds: no one can set it, so a file
  // written over in place and given back its old time still shows.
  long long changed = 0;
};

// The lists and diffs in the mailer's folder (NLDIR, opened once: every
// file is listed and read through it, so a folder swapped in meanwhile is
// never half read), by their names; files only (or links to files). False
// with `error` naming the folder when it cannot be read.
bool ScanListFiles(const Folder& folder, std::string_view listBase, std::string_view diffBase,
                   std::vector<FolderFile>& files, std::string& error);

// The bytes of `file` in `folder`, at most `limit` of them, through the
// checked open (links followed: the mailer's own are the folder owner's).
// Refused, with `why` for a message after the path: a file that is not a
// regular file, that the folder's owner could not read (a link or a hard
// link to someone else's file), that is no longer the file the listing
// showed, or that is larger than `limit`.
bool ReadFolderFile(const Folder& folder, const FolderFile& file, size_t limit, std::string& bytes,
                    std::string& why);

// `name` as a FolderFile, from its status as `st` gives it.
FolderFile FolderFileOf(ListFileName file, const struct stat& st);

// Whether the owner of a folder with `folder`'s status could read a file
// with `file`'s status by its permission bits (a folder of root's: always).
bool FolderOwnerCouldRead(const struct stat& folder, const struct stat& file);

// Whether `file` is dated more than a day after `now`: a wrong clock, here
// or where it came from.
bool IsDatedAhead(const FolderFile& file, long long now);

// Newest first: by modification time, files dated ahead last; of one time (files written in one
// go), by the day the name gives on the two-digit circle, a list before a
// diff of its day (the diff made it), a plain file before a packed one.
void SortNewestFirst(std::vector<FolderFile>& files);

// Drops files modified half a year or more before the newest (of those not
// dated more than a day ahead): in a folder the mailer never prunes, they
// are last year's and their day numbers say nothing about this week.
void DropLastYears(std::vector<FolderFile>& files);

// The day number a list's first line states ("... Day number 122 : ..."),
// if any.
std::optional<int> StatedDay(std::string_view firstLine);

}  // namespace zvldata
