#include "core/error_route.h"

#include "core/database_error.h"
#include "core/door.h"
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

}  // namespace

Outcome ReportFailure(Door& door, int code, int location) {
  // A failure while a failure is being handled is not handled again: the
  // kit may be what fails, so only the console hears of it, then the door
  // ends as a fatal end would.
  if (door.inHandler) {
    WriteConsoleLine(door, "Error # " + NumberText(code) + "in line " + NumberText(location));
    door.kit.kitErrorCode = static_cast<int16_t>(code);
    door.kit.kitRetryCount = -1;
    door.kit.EndRun(kExitFatalError);
  }
  HandlerGuard guard(door);
  if (door.route == ErrorRoute::RunTime) return HandleRunTimeError(door, code, location);
  // A trap catches one failure and hands the route back.
  door.route = ErrorRoute::RunTime;
  if (door.openContext == OpenContext::StartUp || door.openContext == OpenContext::Pager) {
    return Outcome::Abandon;
  }
  ShowDatabaseError(door, code, location);
}

}  // namespace zvl
