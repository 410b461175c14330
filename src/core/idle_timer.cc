#include "core/idle_timer.h"

#include <string>

#include "core/door.h"
#include "core/leave.h"

namespace zvl {
namespace {

struct WarningRow {
  double after;  // idle seconds, strictly more than
  int given;     // warnings so far
};
// First matching row wins; at most one warning per check.
constexpr WarningRow kWarnings[] = {{270, 3}, {240, 2}, {210, 1}, {180, 0}};
constexpr double kIdleLimit = 300;

}  // namespace

void StartWaiting(Door& door) {
  door.kit.typedText.clear();
  door.kit.choiceText.clear();
  door.idle.idleStart = door.kit.clock().Now();
  door.idle.idleWarnings = 0;
}

void NoteActivity(Door& door) { door.idle.idleStart = door.kit.clock().Now(); }

void CheckIdle(Door& door) {
  DoorKit& kit = door.kit;
  const double idle = kit.clock().Now() - door.idle.idleStart;
  if (idle > kIdleLimit) {
    kit.sysopLog().Visit(LogLevel::Notice, "no key for " +
                                               std::to_string(static_cast<int>(kIdleLimit)) +
                                               " seconds: inactivity time-out, good-bye shown");
    LeaveThroughGoodBye(door);
  }
  for (const WarningRow& row : kWarnings) {
    if (idle > row.after && door.idle.idleWarnings == row.given) {
      door.idle.idleWarnings = row.given + 1;
      kit.alertNext = 1;
      // Only the bell goes out: park pending text so the signal sends nothing else.
      std::string pending;
      pending.swap(kit.outText);
      kit.KitShowInline();
      kit.outText.swap(pending);
      break;
    }
  }
  if (!kit.choiceText.empty() || !kit.typedText.empty()) {
    door.idle.idleStart = kit.clock().Now();
    door.idle.idleWarnings = 0;
  }
}

}  // namespace zvl
