#pragma once

namespace zvl {

struct Door;

// The one inactivity timer that every input loop shares.
struct IdleTimer {
  double idleStart = 0;  // when the current idle period began
  int idleWarnings = 0;  // warnings given in this idle period, 0 to 4
};

// After a prompt is shown, before the first poll: empties choiceText and
// typedText and starts a new idle period.
void StartWaiting(Door& door);
// After a poll that returned a key.
void NoteActivity(Door& door);
// After every poll that did not end the loop: may give one attention
// signal; after more than 300 idle seconds shows the good-bye (never returns).
void CheckIdle(Door& door);

}  // namespace zvl
