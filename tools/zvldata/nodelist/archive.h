#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zvldata {

// The most a list or nodediff may hold, packed or unpacked: far more than
// any real one (the 1996 FidoNet list is 2.9 MB), so a damaged or hostile
// file cannot fill memory.
inline constexpr size_t kMaxListBytes = size_t{64} << 20;

// The archive a list came packed in, told by its first bytes: "ZIP",
// "RAR", "LHA", "7-Zip", or "ARJ" and "ARC" (which libarchive cannot read);
// "gzip", "bzip2" or "xz" for a compressed file (the list, or a tar of
// it); empty for anything else, a plain list.
std::string_view ArchiveKind(std::string_view bytes);

// The one file an archive of `kind` holds, unpacked. False with `error`
// when the archive is damaged, holds no file or more than one, is of a kind
// libarchive cannot read, or this zvldata was built without archive support.
bool UnpackArchive(std::string_view kind, std::string_view packed, std::string& bytes,
                   std::string& error);

// A nodelist or nodediff: the plain file, or the file inside an archive
// (told by its content, not its name). `error` names the path.
bool ReadListFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace zvldata
