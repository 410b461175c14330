#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/list_by_options.h"
#include "core/door.h"
#include "door/good_bye.h"
#include "door/screens.h"
#include "tests/data/fixtures.h"
#include "tests/support/door_harness.h"
#include "tests/support/faulty_file_system.h"

namespace zvl::testing {

// A door opened for a caller, its orders created and both lists usable, its
// files in a temporary folder behind a file system that can fail on demand.
struct DoorRig {
  DoorHarness h;
  FaultyFileSystem files{h.files};
  DoorKit& kit = *h.kit;
  Door door{kit, files};

  explicit DoorRig(CallerInfo caller = DoorHarness::DefaultCaller()) : h(std::move(caller)) {
    door.goodByeScreen = ShowGoodBye;
    kit.KitOpenDoor();
    door.stateOrder = std::make_unique<RecordOrder>();
    door.hubOrder = std::make_unique<RecordOrder>();
    door.stateDataOk = 1;
    door.hubDataOk = 1;
  }

  void Write(std::string_view name, std::string_view bytes) { h.dir.Write(name, bytes); }

  // Runs `body` until the door ends and returns the exit status.
  template <class Body>
  int UntilEnd(Body&& body) {
    try {
      body();
    } catch (const KitHandBack& end) {
      return end.status;
    }
    return -1;
  }

  // Runs the screens from the option's sub-menu; the caller hangs up when
  // the scripted keys run out, so the screen shows where the door got to.
  int RunOption(List list, int number) {
    door.option = &ListOptionFor(list, number);
    h.channel.HangUpAtEnd();
    return UntilEnd([&] { RunScreens(door, ScreenId::ListOption); });
  }

  // Runs only the option; the screen it left for, or nothing if the door ended.
  std::optional<ScreenId> RunOptionOnly(List list, int number) {
    door.option = &ListOptionFor(list, number);
    h.channel.HangUpAtEnd();
    std::optional<ScreenId> next;
    UntilEnd([&] { next = RunListOption(door); });
    return next;
  }

  // The screen's text at (row, col) and the colour it starts in.
  void ExpectRun(int row, int col, std::string_view text, int color) const {
    EXPECT_EQ(h.screen.Text(row, col, static_cast<int>(text.size())), text)
        << "row " << row << " col " << col << "\n"
        << h.screen.Dump();
    EXPECT_EQ(h.screen.Color(row, col), color) << "row " << row << " col " << col;
  }

  std::vector<std::string> Lines() const { return h.screen.AllLines(); }
  // Lines that contain `needle`, in order.
  int Count(std::string_view needle) const {
    int n = 0;
    for (const std::string& line : Lines()) n += line.find(needle) != std::string::npos;
    return n;
  }
};

// The rig as a test fixture.
struct DoorTest : ::testing::Test, DoorRig {};

}  // namespace zvl::testing
