#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/door.h"
#include "core/file_system.h"
#include "kit/door_kit.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_channel.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vterm_screen.h"

namespace zvl::testing {

// A whole door on a fake clock and a scripted caller, its screen read
// through the terminal emulator (a UTF-8 one for a UTF-8 caller), its data
// files in a temporary folder.
struct DoorHarness {
  explicit DoorHarness(CallerInfo caller = DefaultCaller());
  static CallerInfo DefaultCaller();

  // Keys arriving `delay` seconds after the previous scripted keys.
  void Keys(std::string_view bytes, double delay = 0.5) { channel.After(delay, bytes); }
  // Runs the door to its end and returns the exit status.
  int Run();

  FakeClock clock;
  ScriptedChannel channel{clock};
  VtermScreen screen;
  TempDir dir;
  PosixFileSystem files{dir.path()};
  CapturedLog log;  // the sysop's lines
  std::unique_ptr<DoorKit> kit;
  std::unique_ptr<Door> door;
};

}  // namespace zvl::testing
