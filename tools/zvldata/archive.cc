/*
 * Loads a nodelist or nodediff into memory, whether it comes plain or inside a ZIP. ReadListFile
 * reads the whole file, tests its first four bytes, and either keeps the bytes as they are or
 * passes them to UnpackZip, which works from memory and writes nothing to disk. UnpackZip has two
 * bodies, chosen at build time by ZVL_HAVE_LIBARCHIVE; the one without the library fails with
 * advice. Its messages do not know the path, so ReadListFile puts that in front.
 */
#include "zvldata/archive.h"

#include <cstring>

#include "zvldata/files.h"

#ifdef ZVL_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#endif

namespace zvldata {
namespace {

// More than any nodelist: a damaged or hostile archive must not fill memory.
constexpr size_t kMaxUnpacked = size_t{64} << 20;

}  // namespace

bool IsZip(std::string_view bytes) {
  return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

#ifdef ZVL_HAVE_LIBARCHIVE
// libarchive leaves the message unset for some failures.
std::string Why(archive* reader) {
  const char* why = archive_error_string(reader);
  return why != nullptr ? why : "unreadable data";
}

bool UnpackZip(std::string_view zip, std::string& bytes, std::string& error) {
  std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
  if (!reader || archive_read_support_format_zip(reader.get()) != ARCHIVE_OK ||
      archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) {
    error = std::string("not a readable ZIP archive: ") +
            (reader ? Why(reader.get()) : "out of memory");
    return false;
  }
  std::string name;
  bool found = false;
  bytes.clear();
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // ARCHIVE_WARN still delivers a usable entry, so only worse results end the unpacking.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = std::string("damaged ZIP archive: ") + Why(reader.get());
      return false;
    }
    const char* path = archive_entry_pathname(entry);
    // Folders and links are passed over, so a ZIP with one folder entry and one file still counts
    // as holding one file.
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    // A second file is met only after the first is unpacked, so `bytes` can hold data even when
    // the result is false.
    if (found) {
      error = "the ZIP archive holds more than one file (" + name + ", " +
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
        error = name + " in the ZIP archive: " + Why(reader.get());
        return false;
      }
      // Tested before the append, so `bytes` never passes the limit: exactly 67108864 bytes are
      // taken, one more is refused.
      if (bytes.size() + static_cast<size_t>(n) > kMaxUnpacked) {
        error = name + " in the ZIP archive unpacks to more than " +
                std::to_string(kMaxUnpacked >> 20) + " MB, more than any nodelist";
        return false;
      }
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  if (!found) {
    error = "the ZIP archive holds no file";
    return false;
  }
  return true;
}
#else
bool UnpackZip(std::string_view, std::string&, std::string& error) {
  error =
      "a ZIP archive, and this zvldata was built without archive support: unpack it "
      "first (unzip), or rebuild zvldata with libarchive-dev installed";
  return false;
}
#endif

bool ReadListFile(const std::string& path, std::string& bytes, std::string& error) {
  int code = 0;
  if (!ReadWholeFile(path, bytes, code)) {
    error = path + ": " + std::strerror(code);
    return false;
  }
  if (!IsZip(bytes)) return true;
  // The view given to UnpackZip points into `bytes`, so the output needs its own string; unpacking
  // into `bytes` would clear the input first.
  std::string unpacked;
  if (!UnpackZip(bytes, unpacked, error)) {
    error = path + ": " + error;
    return false;
  }
  bytes = std::move(unpacked);
  return true;
}

}  // namespace zvldata
