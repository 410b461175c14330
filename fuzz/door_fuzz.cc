// The whole door over arbitrary data files and an arbitrary caller: keys
// with arbitrary gaps on the fake clock, the caller hanging up when they run
// out. Never a crash, never a hang, always one of the door's exit statuses.
//
// Input: [files][minutes][state length, 2][hub length, 2][index length, 2]
// [STATE.DAT][HUB.DAT][index][then pairs of (gap, key byte)].
// `files`: bit 0 STATE.DAT exists, bit 1 HUB.DAT, bit 2 every index file
// (all eleven hold the same bytes), bit 3 UTF-8 caller.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/door.h"
#include "directory/orders.h"
#include "kit/door_kit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/mem_file_system.h"
#include "tests/support/scripted_channel.h"

namespace {

// Reads beyond this many mean the door spins without ending: each poll
// waits on the fake clock, and the caller's time runs out long before.
constexpr long kMaxReads = 2'000'000;

// Counts the door's reads so a door that keeps polling a silent line is
// caught as a hang rather than run forever.
class CountingChannel final : public zvl::Channel {
 public:
  explicit CountingChannel(zvl::Channel& inner) : inner_(inner) {}
  bool Read(double maxWait, std::string& in) override {
    if (++reads_ > kMaxReads) __builtin_trap();
    return inner_.Read(maxWait, in);
  }
  bool Write(std::string_view bytes) override { return inner_.Write(bytes); }

 private:
  zvl::Channel& inner_;
  long reads_ = 0;
};

// Gaps from a hundredth of a second up to well past the idle limit, so the
// attention signals, the idle end and KitPause's own limit are all reached.
double Gap(unsigned b) {
  if (b < 160) return b * 0.01;
  if (b < 240) return (b - 159) * 1.0;
  return (b - 239) * 30.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  auto byte = [&]() -> unsigned {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 0;
  };
  auto take = [&](size_t n) {
    const std::string_view part = bytes.substr(std::min(at, bytes.size()), n);
    at += part.size();
    return part;
  };
  const unsigned flags = byte();
  const unsigned minutes = byte();
  const size_t stateLength = byte() << 8 | byte();
  const size_t hubLength = byte() << 8 | byte();
  const size_t indexLength = byte() << 8 | byte();

  zvl::testing::MemFileSystem files;
  const std::string_view state = take(stateLength), hub = take(hubLength),
                         index = take(indexLength);
  if ((flags & 1) != 0) files.files["STATE.DAT"] = state;
  if ((flags & 2) != 0) files.files["HUB.DAT"] = hub;
  if ((flags & 4) != 0) {
    for (const zvl::ListByOrder& order : zvl::kListByOrders) {
      files.files[std::string(order.indexFile)] = index;
    }
  }

  zvl::testing::FakeClock clock;
  zvl::testing::ScriptedChannel script(clock);
  double scripted = 0;
  while (at + 1 < bytes.size()) {
    const double gap = Gap(byte());
    scripted += gap;
    script.After(gap, take(1));
  }
  script.HangUpAtEnd();
  // Past this the door has outlived both its caller and every wait it has.
  script.giveUpAfter = 1e9;
  const double start = clock.Now();

  zvl::CallerInfo caller;
  caller.userName = "FUZZ CALLER";
  caller.callerName1 = "FUZZ";
  caller.callerName2 = "CALLER";
  caller.secondsLeft = 30.0 + minutes * 60.0;
  caller.utf8 = (flags & 8) != 0;
  caller.askCharset = (flags & 16) != 0;  // the caller's first bytes answer the question
  CountingChannel channel(script);
  zvl::DoorKit kit(channel, clock, caller);
  zvl::Door door(kit, files);
  door.consoleLine = [](std::string_view) {};

  const int status = zvl::RunDoor(door);
  if (status != zvl::kExitGoodBye && status != zvl::kExitFatalError &&
      status != zvl::kExitCallerGone && status != zvl::kExitTimeUp) {
    __builtin_trap();
  }
  // The longest the door may outlast the script: start-up's wait, a pause
  // limit, the idle limit and a database error's pause, with room to spare.
  if (clock.Now() - start > scripted + 3600) __builtin_trap();
  return 0;
}
