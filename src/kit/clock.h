#pragma once

namespace zvl {

// Elapsed seconds since an arbitrary start, with fractions; never affected by
// the time of day, so waits and idle periods are the same across midnight.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;
  // Waits about `seconds`; a fake clock just moves on.
  virtual void Sleep(double seconds) = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
 public:
  double Now() override;
  void Sleep(double seconds) override;
};

}  // namespace zvl
