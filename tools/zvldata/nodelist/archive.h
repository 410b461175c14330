#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zvldata {

// The most a list or nodediff may hold, packed or unpacked: far more than
// any real one (the 1996 FidoNet list is 2.9 MB), so a damaged or hostile
// file cannot fill memory.
inline constexpr size_t kMaxListBytes = size_t{64} << 20;
// The most lines a list or nodediff may have: 40 times the 1996 list's,
// and so at most 32 MB of lines to look at each of them by.
inline constexpr size_t kMaxListLines = 2'000'000;

// The archive a list came packed in, told by its first bytes: "ZIP",
// "RAR", "LHA", "7-Zip", or "ARJ" and "ARC" (which libarchive cannot read);
// "gzip", "bzip2" or "xz" for a compressed file (the list, or a tar of
// it); empty for anything else, a plain list.
std::string_view ArchiveKind(std::string_view bytes);

// The file an archive of `kind` holds, unpacked: its one file, or of
// several the newest nodelist (told by content): by the date its first
// line states, then by the members' times; the members passed over are
// named in `notes`. False with `error` when
// the archive is damaged or cut short, holds no file, holds several and no
// list, is of a kind libarchive cannot read, or this zvldata was built
// without archive support.
bool UnpackArchive(std::string_view kind, std::string_view packed, std::string& bytes,
                   std::vector<std::string>& notes, std::string& error);

// `bytes` as read from a list's file, unpacked in place when they are an
// archive (told by the content, not the name); as UnpackArchive. Refused,
// packed or not, when they hold more than kMaxListLines lines.
bool UnpackListBytes(std::string& bytes, std::vector<std::string>& notes, std::string& error);

// A nodelist or nodediff: the plain file, or the file inside an archive
// (told by its content, not its name). `error` names the path; so does
// each note, said on `notes` when not null.
bool ReadListFile(const std::string& path, std::string& bytes, std::string& error,
                  std::vector<std::string>* notes = nullptr);

}  // namespace zvldata
