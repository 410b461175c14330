#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/door.h"
#include "door/screens.h"
#include "tests/support/door_harness.h"

namespace zvl::testing {

// `text` as the kit centres it on an 80-column line, trailing blanks kept.
inline std::string Centred(const std::string& text) {
  return std::string((80 - text.size()) / 2, ' ') + text;
}

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A door whose kit is open, with the identity start-up would give it, so a
// test can drive one screen (and whatever follows) on the fake clock.
struct SpineRun {
  explicit SpineRun(CallerInfo caller = DoorHarness::DefaultCaller()) : h(std::move(caller)) {
    h.channel.onWrite = [this](std::string_view bytes) {
      h.screen.Feed(bytes);
      for (char c : bytes) {
        if (c == '\a') bellTimes.push_back(h.clock.Now());
      }
    };
    h.kit->doorTitle = "Zolvane List";
    h.kit->doorShortName = "ZVLDOOR";
    h.kit->doorVersion = "2.00";
    h.kit->KitOpenDoor();
    // As start-up would: the orders exist for any List By option reached.
    h.door->stateOrder = std::make_unique<RecordOrder>();
    h.door->hubOrder = std::make_unique<RecordOrder>();
    start = h.clock.Now();
  }

  DoorKit& kit() { return *h.kit; }
  Door& door() { return *h.door; }
  VtermScreen& screen() { return h.screen; }
  // Keys `at` seconds after the start (absolute on the script).
  void KeyAt(double at, std::string_view bytes) { h.channel.At(start + at, bytes); }
  // The caller hangs up `at` seconds after the start.
  void HangUpAt(double at) { h.channel.HangUpAt(start + at); }
  double Elapsed() { return h.clock.Now() - start; }

  // Runs screens from `first` until the door ends; returns the status.
  int Drive(ScreenId first) {
    try {
      RunScreens(door(), first);
    } catch (const KitHandBack& end) {
      return end.status;
    }
  }

  // Runs `step` until the door ends; returns the status, -1 if it returned.
  template <class Step>
  int Until(Step&& step) {
    try {
      step();
    } catch (const KitHandBack& end) {
      return end.status;
    }
    return -1;
  }

  DoorHarness h;
  double start = 0;
  std::vector<double> bellTimes;  // clock time of every bell written
};

}  // namespace zvl::testing
