#include "zvldata/nodelist/archive.h"

#include <cerrno>
#include <cstring>

#include "zvldata/base/read_file.h"
#include "zvldata/base/text.h"

#ifdef ZVL_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#endif

namespace zvldata {
namespace {

std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

std::string_view ArchiveKind(std::string_view bytes) {
  const auto starts = [&](std::string_view magic, size_t at = 0) {
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
  };
  if (starts(std::string_view("PK\x03\x04", 4))) return "ZIP";
  if (starts("Rar!\x1A\x07")) return "RAR";
  if (starts("7z\xBC\xAF\x27\x1C")) return "7-Zip";
  // An LHA header: size and checksum, then a method such as -lh5-.
  if ((starts("-lh", 2) || starts("-lz", 2)) && starts("-", 6)) return "LHA";
  if (starts("\x60\xEA")) return "ARJ";
  // SEA ARC: a 1A marker, then a method of 1 to 9 (no plain list starts so).
  if (bytes.size() >= 2 && bytes[0] == '\x1A' && bytes[1] >= 1 && bytes[1] <= 9) return "ARC";
  // Compressed single files (or a tar inside them).
  if (starts("\x1F\x8B")) return "gzip";
  if (starts("BZh") && bytes.size() > 3 && bytes[3] >= '1' && bytes[3] <= '9') return "bzip2";
  if (starts(std::string_view("\xFD"
                              "7zXZ\x00",
                              6)))
    return "xz";
  return {};
}

#ifdef ZVL_HAVE_LIBARCHIVE
namespace {

// The description files BBS archives carry beside their contents: not a list.
bool IsDescriptionFile(const char* path) {
  if (path == nullptr) return false;
  std::string_view name(path);
  if (const size_t slash = name.find_last_of('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  const std::string upper = UpperAscii(name);
  return upper == "FILE_ID.DIZ" || upper == "DESC.SDI";
}

}  // namespace

// libarchive leaves the message unset for some failures.
std::string Why(archive* reader) {
  const char* why = archive_error_string(reader);
  return why != nullptr ? why : "unreadable data";
}

// Readers for the kinds libarchive knows; ARJ and ARC have none.
int SupportFormat(archive* reader, std::string_view kind) {
  if (kind == "ZIP") return archive_read_support_format_zip(reader);
  if (kind == "RAR") {
    const int old = archive_read_support_format_rar(reader);
    return old != ARCHIVE_OK ? old : archive_read_support_format_rar5(reader);
  }
  if (kind == "7-Zip") return archive_read_support_format_7zip(reader);
  if (kind == "LHA") return archive_read_support_format_lha(reader);
  if (kind == "gzip" || kind == "bzip2" || kind == "xz") {
    // One stream: the list itself (raw), or a tar holding it. A filter run
    // through an outside program is a warning, and still reads.
    const int filter = kind == "gzip"    ? archive_read_support_filter_gzip(reader)
                       : kind == "bzip2" ? archive_read_support_filter_bzip2(reader)
                                         : archive_read_support_filter_xz(reader);
    if (filter != ARCHIVE_OK && filter != ARCHIVE_WARN) return filter;
    const int tar = archive_read_support_format_tar(reader);
    return tar != ARCHIVE_OK ? tar : archive_read_support_format_raw(reader);
  }
  return ARCHIVE_FATAL;
}

// How messages name a packed file.
std::string KindName(std::string_view kind) {
  const bool compressed = kind == "gzip" || kind == "bzip2" || kind == "xz";
  return std::string(kind) + (compressed ? " file" : " archive");
}

bool UnpackArchive(std::string_view kind, std::string_view packed, std::string& bytes,
                   std::string& error) {
  const std::string what = KindName(kind);
  std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
  if (!reader) {
    error = "out of memory";
    return false;
  }
  if (SupportFormat(reader.get(), kind) != ARCHIVE_OK) {
    error = "an " + what + ", which zvldata cannot unpack: unpack the list first";
    return false;
  }
  if (archive_read_open_memory(reader.get(), packed.data(), packed.size()) != ARCHIVE_OK) {
    error = "not a readable " + what + ": " + Why(reader.get());
    return false;
  }
  std::string name;
  bool found = false;
  bytes.clear();
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = "damaged " + what + ": " + Why(reader.get());
      return false;
    }
    const char* path = archive_entry_pathname(entry);
    if (archive_entry_filetype(entry) != AE_IFREG || IsDescriptionFile(path)) continue;
    if (found) {
      error = "the " + what + " holds more than one file (" + name + ", " +
              (path != nullptr ? path : "?") + "); unpack the list you want";
      return false;
    }
    found = true;
    name = path != nullptr ? path : "?";
    char buffer[65536];
    for (;;) {
      const la_ssize_t n = archive_read_data(reader.get(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        error = name + " in the " + what + ": " + Why(reader.get());
        return false;
      }
      if (bytes.size() + static_cast<size_t>(n) > kMaxListBytes) {
        error = name + " in the " + what + " unpacks to more than " + Megabytes(kMaxListBytes) +
                ", more than any nodelist";
        return false;
      }
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  if (!found) {
    error = "the " + what + " holds no file";
    return false;
  }
  return true;
}
#else
bool UnpackArchive(std::string_view kind, std::string_view, std::string&, std::string& error) {
  const bool compressed = kind == "gzip" || kind == "bzip2" || kind == "xz";
  error = std::string(kind) + (compressed ? " file" : " archive") +
          ", and this zvldata was built without archive support: unpack it "
          "first, or rebuild zvldata with libarchive-dev installed";
  return false;
}
#endif

bool ReadListFile(const std::string& path, std::string& bytes, std::string& error) {
  int code = 0;
  if (!ReadWholeFile(path, bytes, code, kMaxListBytes)) {
    error = path + ": " +
            (code == EFBIG ? "larger than " + Megabytes(kMaxListBytes) +
                                 ", more than any nodelist or nodediff: refused"
                           : std::string(std::strerror(code)));
    return false;
  }
  const std::string_view kind = ArchiveKind(bytes);
  if (kind.empty()) return true;
  std::string unpacked;
  if (!UnpackArchive(kind, bytes, unpacked, error)) {
    error = path + ": " + error;
    return false;
  }
  bytes = std::move(unpacked);
  return true;
}

}  // namespace zvldata
