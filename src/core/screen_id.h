#pragma once

namespace zvl {

// The screens of the door. Each screen function draws, serves its input loop
// and returns the next screen to RunScreens, so the stack stays flat however
// long a caller wanders.
enum class ScreenId {
  MainMenu,
  StateMenu,
  HubMenu,
  ListOption,  // the option in Door::option
  HelpMenu,    // returns to Door::helpReturn
  ConfirmExit,
  GoodBye,
};

}  // namespace zvl
