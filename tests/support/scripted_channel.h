#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/channel.h"
#include "tests/support/fake_clock.h"

namespace zvl::testing {

// A caller on a script: bytes that arrive at given clock times, everything
// the door sends captured. A read with nothing due moves the fake clock on by
// its wait or to the next event, whichever is sooner, so minutes of silence
// cost microseconds.
class ScriptedChannel final : public Channel {
 public:
  explicit ScriptedChannel(FakeClock& clock) : clock_(clock) {}

  // Bytes that arrive `at` seconds on the fake clock (absolute time).
  void At(double at, std::string_view bytes);
  // Bytes that arrive `delay` seconds after the last scripted event (or now).
  void After(double delay, std::string_view bytes);
  // The caller hangs up at this time (absolute).
  void HangUpAt(double at) { hangUpAt_ = at; }
  // The caller hangs up once the script has run out.
  void HangUpAtEnd() { hangUpAtEnd_ = true; }
  // Called with every write, e.g. to feed a terminal emulator.
  std::function<void(std::string_view)> onWrite;

  bool Read(double maxWait, std::string& in) override;
  bool Write(std::string_view bytes) override;

  const std::string& output() const { return output_; }
  void ClearOutput() { output_.clear(); }
  int reads() const { return reads_; }
  int writes() const { return writes_; }
  // Scripted bytes not yet delivered.
  bool Pending() const { return next_ < events_.size(); }
  double LastEventTime() const;
  // A door that is never ended counts as hung after this much fake time.
  double giveUpAfter = 7 * 24 * 3600.0;
  // Lowest stack address seen in Read, to show the door's depth stays flat.
  uintptr_t lowestStack = UINTPTR_MAX;

 private:
  struct Event {
    double at;
    std::string bytes;
  };
  bool Gone() const;

  FakeClock& clock_;
  std::vector<Event> events_;
  size_t next_ = 0;
  double hangUpAt_ = -1;
  bool hangUpAtEnd_ = false;
  double startedAt_ = -1;
  std::string output_;
  int reads_ = 0;
  int writes_ = 0;
};

}  // namespace zvl::testing
