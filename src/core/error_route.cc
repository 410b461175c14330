#include "core/error_route.h"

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

std::string StepText(const StepWhat& what) {
  std::string text(what.file);
  if (!text.empty()) text += ": ";
  text += what.operation.empty() ? std::string_view("a step") : what.operation;
  if (what.entry) text += " " + std::to_string(*what.entry);
  return text;
}

}  // namespace

std::string FailureText(Door& door, int code, int location) {
  return (door.failingStep.empty() ? std::string("a step") : door.failingStep) + " failed (code " +
         std::to_string(code) + ", location " + std::to_string(location) + ")";
}

Outcome ReportFailure(Door& door, int code, int location, const StepWhat& what) {
  // A failure while a failure is being handled is not handled again: the
  // kit may be what fails, so only the console hears of it, then the door
  // ends as a fatal end would.
  if (door.inHandler) {
    door.failingStep = StepText(what);
    door.kit.sysopLog().Visit(
        LogLevel::Error, FailureText(door, code, location) + " while handling a failure; status 2");
    WriteConsoleLine(door, "Error # " + NumberText(code) + "in line " + NumberText(location));
    door.kit.kitErrorCode = static_cast<int16_t>(code);
    door.kit.kitRetryCount = -1;
    door.kit.EndRun(kExitFatalError);
  }
  HandlerGuard guard(door);
  door.failingStep = StepText(what);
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
