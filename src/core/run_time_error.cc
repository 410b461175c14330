#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"
#include "core/screen_text.h"
#include "kit/sysop_log.h"

namespace zvl {
namespace {

struct ErrorMessage {
  int code;
  std::string_view text;
};
constexpr std::array<ErrorMessage, 5> kMessages = {{
    {err::kFileNotFound, "File not found"},
    {err::kCommIo, "Comm Port I/O Error"},
    {err::kBadRecordNumber, "Bad record number"},
    {err::kBadFileName, "Bad file name specified"},
    {err::kPermissionDenied, "Permission denied"},
}};

constexpr int16_t kSkipLimit = 10;   // absorbed comm-port errors
constexpr int16_t kRetryLimit = 50;  // retries of a locked file
constexpr double kRetryWait = 3;

// The three-line report, the code left for the kit, and the end (status 2).
[[noreturn]] void FatalEnd(Door& door, int code, int location) {
  DoorKit& kit = door.kit;
  kit.sysopLog().Visit(LogLevel::Error, FailureText(door, code, location) +
                                            "; run-time error, status 2" + CheckHint(door));
  // An unlisted code reports whatever was pending as its first line.
  for (const ErrorMessage& m : kMessages) {
    if (m.code == code) kit.outText = m.text;
  }
  ShowErrorLine(door);
  kit.outText = "Please notify SysOp: Pgm failure in Main Module of " + kit.doorTitle;
  ShowErrorLine(door);
  kit.outText = "Error # " + NumberText(code) + "in line " + NumberText(location);
  ShowErrorLine(door);
  kit.kitErrorCode = static_cast<int16_t>(code);
  kit.kitRetryCount = -1;
  kit.KitReturnToBbs();
}

// A failure the route gets past, told as a warning with how it went on.
void LogAbsorbed(Door& door, int code, int location, const std::string& how) {
  door.kit.sysopLog().Visit(LogLevel::Warning, FailureText(door, code, location) + "; " + how);
}

std::string OutOf(int count, int limit) {
  return std::to_string(count) + " of " + std::to_string(limit);
}

}  // namespace

Outcome HandleRunTimeError(Door& door, int code, int location) {
  DoorKit& kit = door.kit;
  switch (code) {
    case err::kFileNotFound:
      if (kit.kitErrorCode == err::kFileNotFound) {
        LogAbsorbed(door, code, location, "expected, skipped");
        kit.KitShowLine();
        kit.kitErrorCode = 1;
        return Outcome::Skip;
      }
      break;
    case err::kCommIo:
      if (kit.kitErrorCode == err::kCommIo && kit.kitRetryCount < kSkipLimit) {
        ++kit.kitRetryCount;
        LogAbsorbed(door, code, location, "skipped, " + OutOf(kit.kitRetryCount, kSkipLimit));
        kit.kitErrorCode = 1;
        return Outcome::Skip;
      }
      break;
    case err::kBadRecordNumber:
      // Under a lock a bad record number is a read that saw the lock.
      if (kit.kitErrorCode == err::kPermissionDenied && kit.kitRetryCount < kRetryLimit) {
        ++kit.kitRetryCount;
        LogAbsorbed(door, code, location,
                    "file locked, retry " + OutOf(kit.kitRetryCount, kRetryLimit));
        kit.KitDelay(kRetryWait);
        return Outcome::Retry;
      }
      break;
    case err::kPermissionDenied:
      if (kit.kitErrorCode == err::kPermissionDenied && kit.kitRetryCount < kRetryLimit) {
        LogAbsorbed(door, code, location,
                    "file locked, retry " + OutOf(kit.kitRetryCount + 1, kRetryLimit));
        kit.KitDelay(kRetryWait);
        ++kit.kitRetryCount;
        return Outcome::Retry;
      }
      break;
    default:
      break;
  }
  FatalEnd(door, code, location);
}

void ShowErrorLine(Door& door) {
  DoorKit& kit = door.kit;
  if (kit.kitReady == 1) {
    kit.KitShowLine();
    return;
  }
  WriteConsoleLine(door, kit.outText);
  kit.outText.clear();
}

void WriteConsoleLine(Door& door, std::string_view text) {
  if (door.consoleLine) {
    door.consoleLine(text);
    return;
  }
  // A door's local console is the sysop's log: its standard error may be
  // the caller's screen.
  door.kit.sysopLog().Visit(LogLevel::Error, text);
}

}  // namespace zvl
