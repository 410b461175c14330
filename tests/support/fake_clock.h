#pragma once

#include "kit/clock.h"

namespace zvl::testing {

// A clock that moves only when told to, or when the door sleeps.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(double start = 1000.0) : now_(start) {}
  double Now() override { return now_; }
  void Sleep(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double now) { now_ = now; }

 private:
  double now_;
};

}  // namespace zvl::testing
