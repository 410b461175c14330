#include "core/idle_timer.h"

#include <iterator>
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
constexpr double kFirstMark = kWarnings[std::size(kWarnings) - 1].after;
constexpr double kIdleLimit = 300;
// The checks compare strictly (more than 180 seconds): a wait that ends this
// much after the mark finds it passed.
constexpr double kPastMark = 0.001;
// How early a check comes that must restart the period before a mark.
constexpr double kBeforeMark = 1;

// Tells the kit when the next check can change anything, so a wait for a
// key sleeps until then instead of waking to find nothing due.
void TellNextCheck(Door& door) {
  double after = kIdleLimit;
  for (const WarningRow& row : kWarnings) {
    if (door.idle.idleWarnings == row.given) after = row.after;
  }
  if (!door.kit.typedText.empty()) {
    // Typed text restarts the period at every check, but only after the
    // warning rows: the check must come before the first mark, not after.
    door.kit.WakeBy(door.idle.idleStart + kFirstMark - kBeforeMark);
    return;
  }
  door.kit.WakeBy(door.idle.idleStart + after + kPastMark);
}

}  // namespace

void StartWaiting(Door& door) {
  door.kit.typedText.clear();
  door.kit.choiceText.clear();
  door.idle.idleStart = door.kit.clock().Now();
  door.idle.idleWarnings = 0;
  TellNextCheck(door);
}

void NoteActivity(Door& door) {
  door.idle.idleStart = door.kit.clock().Now();
  TellNextCheck(door);
}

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
  TellNextCheck(door);
}

}  // namespace zvl
