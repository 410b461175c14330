/*
 * Replays a time-ordered list of events as a caller's input, with a fake clock in place of real
 * waiting. Read delivers what is due, moves the clock when nothing is, and returns false once the
 * caller is gone.
 */
#include "tests/support/scripted_channel.h"

#include <algorithm>

namespace zvl::testing {

// Events with equal times keep the order they were added in. The search starts at the first
// undelivered event, so the delivered ones before it never shift.
void ScriptedChannel::At(double at, std::string_view bytes) {
  // Keep events in time order; scripts mostly append, so this is cheap.
  auto pos = std::upper_bound(events_.begin() + static_cast<long>(next_), events_.end(), at,
                              [](double t, const Event& e) { return t < e.at; });
  events_.insert(pos, Event{at, std::string(bytes)});
}

double ScriptedChannel::LastEventTime() const {
  return events_.empty() ? clock_.Now() : std::max(events_.back().at, clock_.Now());
}

void ScriptedChannel::After(double delay, std::string_view bytes) {
  At(LastEventTime() + delay, bytes);
}

bool ScriptedChannel::Gone() const {
  const double now = clock_.Now();
  if (hangUpAt_ >= 0 && now >= hangUpAt_) return true;
  if (hangUpAtEnd_ && next_ >= events_.size()) return true;
  return now - startedAt_ > giveUpAfter;
}

bool ScriptedChannel::Read(double maxWait, std::string& in) {
  ++reads_;
  // The frame address stays on the real stack even under AddressSanitizer.
  lowestStack = std::min(lowestStack, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
  // The give-up time counts from the first read, not from construction.
  if (startedAt_ < 0) startedAt_ = clock_.Now();
  auto deliver = [&] {
    bool any = false;
    while (next_ < events_.size() && events_[next_].at <= clock_.Now()) {
      in += events_[next_].bytes;
      ++next_;
      any = true;
    }
    return any;
  };
  if (deliver()) return true;
  if (Gone()) return false;
  double wait = maxWait;
  // At time 3 with a wait of 10 and the next event at 5, the clock moves by 2.
  if (next_ < events_.size()) wait = std::min(wait, events_[next_].at - clock_.Now());
  if (hangUpAt_ >= 0) wait = std::min(wait, hangUpAt_ - clock_.Now());
  clock_.Advance(std::max(wait, 0.0));
  deliver();
  // Bytes that arrive at the very moment of the hang-up are still handed over; the next read
  // reports it.
  if (in.empty() && Gone()) return false;
  return true;
}

bool ScriptedChannel::Write(std::string_view bytes) {
  ++writes_;
  output_.append(bytes);
  if (onWrite) onWrite(bytes);
  return !(hangUpAt_ >= 0 && clock_.Now() >= hangUpAt_);
}

}  // namespace zvl::testing
