#include "zvldata/nodelist/archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/outside_text.h"
#include "zvldata/base/read_file.h"
#include "zvldata/base/text.h"
#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_date.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

#ifdef ZVL_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>

#include "zvldata/base/counted.h"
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

// The entries of an archive looked at (a nodelist archive holds a few);
// the bytes of a member that tell whether it is a list; and how many of
// the members passed over are named, the rest counted.
constexpr size_t kMembersLooked = 64;
constexpr size_t kMemberLook = 4096;
constexpr size_t kMembersNamed = 5;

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

// A member's name as a message may show it: from outside, so escaped.
std::string MemberName(archive_entry* entry) {
  const char* path = archive_entry_pathname(entry);
  return path != nullptr ? zvl::OutsideText(path) : "?";
}

using Reader = std::unique_ptr<archive, int (*)(archive*)>;

// A reader of `kind` over `packed`, or none with `error` set.
Reader OpenArchive(std::string_view kind, std::string_view packed, const std::string& what,
                   const std::string& damaged, std::string& error) {
  Reader reader(archive_read_new(), archive_read_free);
  if (!reader) {
    error = "out of memory";
  } else if (SupportFormat(reader.get(), kind) != ARCHIVE_OK) {
    error = "an " + what + ", which zvldata cannot unpack: unpack the list first";
    reader.reset();
  } else if (archive_read_open_memory(reader.get(), packed.data(), packed.size()) != ARCHIVE_OK) {
    error = damaged;
    reader.reset();
  }
  return reader;
}

// The next member's data, appended to `bytes` until it holds `upTo` bytes
// or the member ends. False when it cannot be read.
bool ReadMember(archive* reader, size_t upTo, std::string& bytes) {
  char buffer[65536];
  while (bytes.size() < upTo) {
    const la_ssize_t n =
        archive_read_data(reader, buffer, std::min(sizeof buffer, upTo - bytes.size()));
    if (n == 0) return true;
    if (n < 0) return false;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// A member of the archive as the first pass saw it: its place among the
// archive's entries, its name and first line, whether its first bytes are
// a list's, the day that line states (year and all) and its time in the
// archive (nanoseconds; 0 when the archive gives none).
struct Member {
  size_t entry = 0;
  std::string name, firstLine;
  bool isList = false;
  std::optional<long long> day;
  long long time = 0;
};

Member MemberOf(archive_entry* entry, size_t at, std::string_view head) {
  Member one;
  one.entry = at;
  one.name = MemberName(entry);
  one.firstLine = head.substr(0, head.find('\n'));
  one.isList = IsNodelist(SplitListLines(head));
  if (archive_entry_mtime_is_set(entry) != 0) {
    one.time = static_cast<long long>(archive_entry_mtime(entry)) * 1'000'000'000LL +
               archive_entry_mtime_nsec(entry);
  }
  one.day = StatedDate(one.firstLine);
  return one;
}

// Whether list `a` is newer than list `b`: by the day each first line
// states, year included (day 36 of 2021 comes after day 136 of 2020); of
// one day, or where a line states no year, by the members' times; of one
// time too, by the day numbers alone, on a circle of 366 days. Neither
// newer keeps the one found first.
bool IsNewerList(const Member& a, const Member& b) {
  if (a.day && b.day && *a.day != *b.day) return *a.day > *b.day;
  if (a.time != b.time && a.time != 0 && b.time != 0) return a.time > b.time;
  const std::optional<int> x = StatedDay(a.firstLine), y = StatedDay(b.firstLine);
  return x && (!y || IsLaterDay(*x, *y, false));
}

}  // namespace

bool UnpackArchive(std::string_view kind, std::string_view packed, std::string& bytes,
                   std::vector<std::string>& notes, std::string& error) {
  const std::string what = KindName(kind);
  // What a sysop can do about a damaged archive; the library's words are
  // no help to them.
  const std::string damaged =
      "the " + what + " is damaged or cut short: download it again, or remove it";
  Reader reader = OpenArchive(kind, packed, what, damaged, error);
  if (!reader) return false;
  // The first pass tells a list by each member's first bytes, so a member
  // of 64 MB that is no list costs no more than a few kilobytes; the second
  // unpacks only the one chosen.
  Member best;
  Counted<std::string> others(kMembersNamed);
  size_t files = 0, entries = 0;
  bool more = false;  // entries past those looked at
  for (;; ++entries) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = damaged;
      return false;
    }
    if (entries == kMembersLooked) {
      more = true;
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG ||
        IsDescriptionFile(archive_entry_pathname(entry))) {
      continue;
    }
    ++files;
    std::string head;
    if (!ReadMember(reader.get(), kMemberLook, head)) {
      error = damaged + " (" + MemberName(entry) + " in it cannot be read whole)";
      return false;
    }
    Member one = MemberOf(entry, entries, head);
    const bool better = files == 1 || (one.isList && (!best.isList || IsNewerList(one, best)));
    if (!better) {
      others.Add(std::move(one.name));
      continue;
    }
    if (files > 1) others.Add(std::move(best.name));
    best = std::move(one);
  }
  if (files == 0) {
    error = "the " + what + " holds no file";
    return false;
  }
  if (files > 1 && !best.isList) {
    error = more ? "the first " + std::to_string(kMembersLooked) + " entries of the " + what +
                       " hold no nodelist, and the rest are not looked at; unpack the list you "
                       "want"
                 : "the " + what + " holds " + std::to_string(files) +
                       " files and none of them is a nodelist; unpack the list you want";
    return false;
  }
  const std::string holds =
      "it holds " + std::to_string(files) + (more ? " files or more" : " files");
  for (const std::string& other : others.kept()) {
    notes.push_back("passed over " + other + " in the " + what + ": " + holds + " and " +
                    best.name + " is the newest nodelist of them");
  }
  if (others.size() > others.kept().size()) {
    notes.push_back("passed over " + std::to_string(others.size() - others.kept().size()) +
                    " more files in the " + what);
  }
  if (more) {
    notes.push_back("looked at the first " + std::to_string(kMembersLooked) + " entries of the " +
                    what + " only: it holds more");
  }
  // The second pass: the chosen member, whole.
  reader = OpenArchive(kind, packed, what, damaged, error);
  if (!reader) return false;
  for (size_t at = 0; at <= best.entry; ++at) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = damaged;
      return false;
    }
  }
  bytes.clear();
  if (!ReadMember(reader.get(), kMaxListBytes + 1, bytes)) {
    error = damaged + " (" + best.name + " in it cannot be read whole)";
    bytes.clear();
    return false;
  }
  if (bytes.size() > kMaxListBytes) {
    error = best.name + " in the " + what + " unpacks to more than " + Megabytes(kMaxListBytes) +
            ", more than any nodelist";
    bytes.clear();
    return false;
  }
  return true;
}
#else
bool UnpackArchive(std::string_view kind, std::string_view, std::string&, std::vector<std::string>&,
                   std::string& error) {
  const bool compressed = kind == "gzip" || kind == "bzip2" || kind == "xz";
  error = std::string(kind) + (compressed ? " file" : " archive") +
          ", and this zvldata was built without archive support: unpack it "
          "first, or rebuild zvldata with libarchive-dev installed";
  return false;
}
#endif

bool UnpackListBytes(std::string& bytes, std::vector<std::string>& notes, std::string& error) {
  if (const std::string_view kind = ArchiveKind(bytes); !kind.empty()) {
    std::string unpacked;
    if (!UnpackArchive(kind, bytes, unpacked, notes, error)) return false;
    bytes = std::move(unpacked);
  }
  // Each line costs its place in the lines read: a file of line ends alone
  // must not cost sixteen times its bytes.
  const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\x1A'));
  if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= kMaxListLines) {
    error = "more than " + std::to_string(kMaxListLines) +
            " lines, more than any nodelist or nodediff: refused";
    bytes.clear();
    return false;
  }
  return true;
}

bool ReadListFile(const std::string& path, std::string& bytes, std::string& error,
                  std::vector<std::string>* notes) {
  int code = 0;
  if (!ReadWholeFile(path, bytes, code, kMaxListBytes)) {
    error = path + ": " +
            (code == EFBIG ? "larger than " + Megabytes(kMaxListBytes) +
                                 ", more than any nodelist or nodediff: refused"
                           : std::string(std::strerror(code)));
    return false;
  }
  std::vector<std::string> said;
  if (!UnpackListBytes(bytes, said, error)) {
    error = path + ": " + error;
    return false;
  }
  if (notes != nullptr) {
    for (const std::string& note : said) notes->push_back(path + ": " + note);
  }
  return true;
}

}  // namespace zvldata
