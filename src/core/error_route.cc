#include "core/error_route.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/database_error.h"
#include "core/door.h"
#include "core/errors.h"
#include "core/screen_text.h"

namespace zvl {
namespace {

// Clears the re-entry guard however the handler is left.
struct HandlerGuard {
  explicit HandlerGuard(Door& d) : door(d) { door.inHandler = true; }
  ~HandlerGuard() { door.inHandler = false; }
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;
  Door& door;
};

// "/var/lib/zvl/STATE.DAT: open failed: Permission denied", with a hint
// when the file is missing but the folder has it in another letter case.
std::string StepText(Door& door, const StepWhat& what, int code, int sysErrno) {
  const std::string file(what.file);
  std::string text = file.empty() ? std::string() : door.files.PathOf(file) + ": ";
  text += what.operation.empty() ? std::string_view("a step") : what.operation;
  if (what.entry) text += " " + std::to_string(*what.entry);
  if (!what.cause.empty()) return text + " " + what.cause;
  text += " failed";
  if (sysErrno != 0) text += std::string(": ") + std::strerror(sysErrno);
  if (code == err::kFileNotFound && !file.empty()) {
    if (const std::string other = door.files.OtherCase(file); !other.empty()) {
      text += "; the folder holds " + other + ", but the door's file names are upper case";
    }
  }
  return text;
}

}  // namespace

std::string FailureText(Door& door, int code, int location) {
  return (door.failingStep.empty() ? std::string("a step failed") : door.failingStep) + " (code " +
         std::to_string(code) + ", location " + std::to_string(location) + ")";
}

std::string CheckHint(Door& door) {
  return door.failingFile.empty() ? std::string() : ": run " + CheckCommand(door);
}

std::string CheckCommand(Door& door) {
  const std::string dir = door.files.Where();
  const bool plain = !dir.empty() && std::all_of(dir.begin(), dir.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("/._+,:@%-").find(c) != std::string_view::npos;
  });
  if (plain) return "zvldata check " + dir;
  std::string quoted = "'";
  for (const char c : dir) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "zvldata check " + quoted + "'";
}

Outcome ReportFailure(Door& door, int code, int location, const StepWhat& what, int sysErrno) {
  // A failure while a failure is being handled is not handled again: the
  // kit may be what fails, so only the console hears of it, then the door
  // ends as a fatal end would.
  if (door.inHandler) {
    door.failingStep = StepText(door, what, code, sysErrno);
    door.failingFile = what.file;
    door.kit.sysopLog().Visit(
        LogLevel::Error, FailureText(door, code, location) + " while handling a failure; status 2");
    WriteConsoleLine(door, "Error # " + NumberText(code) + "in line " + NumberText(location));
    door.kit.kitErrorCode = static_cast<int16_t>(code);
    door.kit.kitRetryCount = -1;
    door.kit.EndRun(kExitFatalError);
  }
  HandlerGuard guard(door);
  door.failingStep = StepText(door, what, code, sysErrno);
  door.failingFile = what.file;
  if (door.route == ErrorRoute::RunTime) return HandleRunTimeError(door, code, location);
  // A trap catches one failure and hands the route back.
  door.route = ErrorRoute::RunTime;
  if (door.openContext == OpenContext::StartUp || door.openContext == OpenContext::Pager) {
    // A file missing at start-up is told once, with the others missing.
    if (door.openContext == OpenContext::StartUp && code == err::kFileNotFound &&
        !what.file.empty()) {
      if (!door.missingAtStartUp.empty()) door.missingAtStartUp += " or ";
      door.missingAtStartUp += what.file;
    } else {
      door.kit.sysopLog().Visit(LogLevel::Warning, FailureText(door, code, location) +
                                                       "; the door goes on without this file");
    }
    return Outcome::Abandon;
  }
  ShowDatabaseError(door, code, location);
}

}  // namespace zvl
