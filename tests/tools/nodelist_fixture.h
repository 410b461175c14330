#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#ifdef ZVL_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace zvldata::testing {

// CRC-16/XMODEM, bit by bit, as the nodelist format defines it.
inline uint16_t ReferenceCrc(const std::string& bytes) {
  uint32_t crc = 0;
  for (unsigned char c : bytes) {
    crc ^= static_cast<uint32_t>(c) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
    crc &= 0xFFFF;
  }
  return static_cast<uint16_t>(crc);
}

enum class FirstLine { RightCrc, WrongCrc, NoCrc };

struct ListForm {
  FirstLine first = FirstLine::RightCrc;
  bool crlf = true;     // else LF only
  bool eofByte = true;  // the final 1A
};

// A nodelist file: a first line giving the CRC of `lines` (each counted
// with CR LF whatever the file uses), then the lines.
inline std::string MakeNodelist(const std::vector<std::string>& lines, ListForm form = {}) {
  std::string counted;
  for (const std::string& l : lines) counted += l + "\r\n";
  const uint16_t crc = ReferenceCrc(counted);
  std::string first = ";A Testnet Nodelist for Friday, May 2, 2014 -- Day number 122";
  if (form.first == FirstLine::RightCrc) first += " : " + std::to_string(crc);
  if (form.first == FirstLine::WrongCrc) first += " : " + std::to_string(crc ^ 0x0101);
  const std::string end = form.crlf ? "\r\n" : "\n";
  std::string text = first + end;
  for (const std::string& l : lines) text += l + end;
  if (form.eofByte) text += '\x1A';
  return text;
}

#ifdef ZVL_HAVE_LIBARCHIVE
// An archive in libarchive's `format` (ARCHIVE_FORMAT_ZIP, ..._7ZIP)
// holding `files` (name, bytes) at its root, of at most `megabytes`; each
// member's time (seconds since 1970) is `times`' entry where it has one.
inline std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& files,
                               int format, size_t megabytes = 1,
                               const std::vector<time_t>& times = {}) {
  std::vector<char> buffer(megabytes << 20);
  size_t used = 0;
  archive* zip = archive_write_new();
  archive_write_set_format(zip, format);
  archive_write_open_memory(zip, buffer.data(), buffer.size(), &used);
  for (size_t at = 0; at < files.size(); ++at) {
    const auto& [name, bytes] = files[at];
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    if (at < times.size()) archive_entry_set_mtime(entry, times[at], 0);
    archive_write_header(zip, entry);
    archive_write_data(zip, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(zip);
  archive_write_free(zip);
  return std::string(buffer.data(), used);
}

// `bytes` compressed by libarchive's `filter` (ARCHIVE_FILTER_GZIP, ...),
// as one stream or as the one file of a tar.
inline std::string MakeCompressed(const std::string& bytes, int filter, bool tar = false) {
  std::vector<char> buffer(1 << 20);
  size_t used = 0;
  archive* out = archive_write_new();
  archive_write_add_filter(out, filter);
  archive_write_set_format(out, tar ? ARCHIVE_FORMAT_TAR_USTAR : ARCHIVE_FORMAT_RAW);
  archive_write_open_memory(out, buffer.data(), buffer.size(), &used);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "NODELIST.122");
  archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_write_header(out, entry);
  archive_write_data(out, bytes.data(), bytes.size());
  archive_entry_free(entry);
  archive_write_close(out);
  archive_write_free(out);
  return std::string(buffer.data(), used);
}

inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files,
                           size_t megabytes = 1) {
  return MakeArchive(files, ARCHIVE_FORMAT_ZIP, megabytes);
}
#endif

}  // namespace zvldata::testing
