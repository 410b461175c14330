/*
 * Reports a database failure to the sysop's log and then to the caller, and ends the visit through
 * the good-bye. ReportFailure comes here for trapped failures outside start-up and pager opens.
 */
#include "core/database_error.h"

#include "core/door.h"
#include "core/error_route.h"
#include "core/leave.h"
#include "core/screen_text.h"

namespace zvl {

void ShowDatabaseError(Door& door, int code, int location) {
  DoorKit& kit = door.kit;
  // Logged first, while failingStep and failingFile still describe this failure.
  kit.sysopLog().Visit(LogLevel::Error, FailureText(door, code, location) +
                                            "; database error shown, then the good-bye" +
                                            CheckHint(door));
  EndLineGap(door);
  kit.textColor = 1;
  kit.outText = "Error in " + NumberText(code) + "in line " + NumberText(location);
  kit.alertNext = 1;
  kit.KitShowLine();
  kit.textColor = 2;
  kit.outText = "An unknown internal error has occured with the database";
  kit.KitShowLine();
  kit.textColor = 7;
  kit.outText = "Please notify you sysop of the error!";
  EndLineGap(door);
  kit.KitPause();
  LeaveThroughGoodBye(door);
}

}  // namespace zvl
