#include "data/internet_file.h"

#include <cstring>
#include <string>

#include "core/door.h"
#include "core/error_route.h"

namespace zvl {
namespace {

// One line a visit: a caller paging a damaged file would fill the log.
void LogFault(Door& door, const std::string& what) {
  if (door.internetFaultLogged) return;
  door.internetFaultLogged = true;
  door.kit.sysopLog().Visit(LogLevel::Warning, door.files.PathOf(std::string(kInternetFile)) + " " +
                                                   what + ": callers see no address there: run " +
                                                   CheckCommand(door));
}

std::string Reason(const FileStatus& status) {
  return status.sysErrno != 0 ? std::strerror(status.sysErrno)
                              : "error " + std::to_string(status.code);
}

}  // namespace

void OpenInternetFile(Door& door) {
  door.internetFile.reset();
  door.internetFaultLogged = false;
  const std::string name(kInternetFile);
  // Only a file that is there is opened: one that cannot be had, a missing
  // one above all, leaves the directory without addresses.
  int64_t size = 0;
  if (!door.files.SizeOf(name, size)) return;
  std::unique_ptr<ReadFile> file;
  const FileStatus status = door.files.OpenRead(name, file);
  if (status.code == 0) {
    door.internetFile = std::move(file);
  } else {
    LogFault(door, "cannot be opened (" + Reason(status) + ")");
  }
}

std::optional<InternetAddress> InternetAddressOf(Door& door, long number, std::string_view nodeId) {
  if (!door.internetFile || number < 1) return std::nullopt;
  std::string bytes(static_cast<size_t>(kInternetRecordLength), ' ');
  size_t got = 0;
  const FileStatus status = door.internetFile->ReadAt(
      (number - 1) * static_cast<int64_t>(kInternetRecordLength), bytes.data(), bytes.size(), got);
  if (status.code != 0) {
    LogFault(door,
             "could not be read at record " + std::to_string(number) + " (" + Reason(status) + ")");
    return std::nullopt;
  }
  // A record past the end: the directory has no address for it.
  if (got == 0) return std::nullopt;
  const std::string where = "record " + std::to_string(number);
  if (got < bytes.size()) {
    LogFault(door, "ends inside " + where);
    return std::nullopt;
  }
  InternetRecord record;
  if (const std::string why = DecodeInternetRecord(bytes, record); !why.empty()) {
    LogFault(door, where + " is damaged (" + why + ")");
    return std::nullopt;
  }
  if (record.nodeId != nodeId) {
    LogFault(door, where + " is for another BBS than the list's " + where);
    return std::nullopt;
  }
  if (record.address.empty()) return std::nullopt;
  return std::move(record.address);
}

}  // namespace zvl
