// A caller who stays for hours and presses 100,000 random keys: every screen
// is reached again and again, and neither the stack nor the heap grows.

#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "core/door.h"
#include "tests/data/fixtures.h"
#include "tests/support/asan.h"
#include "tests/support/door_harness.h"

#ifdef ZVL_ASAN
// The sanitizer runtime's own count (g++ ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zvl {
namespace {

using testing::DoorHarness;
using testing::HubBytes;
using testing::IndexBytes;
using testing::StateBytes;

// Bytes in use on the heap; AddressSanitizer keeps its own count.
size_t HeapInUse() {
#ifdef ZVL_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Text that only the screen in question sends.
struct Landmark {
  const char* screen;
  std::string_view text;
};
constexpr std::array<Landmark, 11> kLandmarks = {{
    {"main menu", "Zolvane List Main Menu"},
    {"State List menu", "Press Choice  (A to J) "},
    {"Hub List menu", "Press Choice  (A to I) "},
    {"List By sub-menu", "(1)=List All files"},
    {"search prompt", "leave blank to exit, and Press (ENTER)"},
    {"no-match message", "There are no matches for "},
    {"pager", "(N)ext, (P)revious, (R)estart, (E)xit, (M)enu"},
    {"help menu", "The Zolvane List Help Menu"},
    {"help screen", "( Help Screen For "},
    {"exit question", "Are you sure you want to exit "},
    {"good-bye", "Good-bye"},
}};

constexpr int kKeys = 100'000;

TEST(LongSessionTest, HundredThousandRandomKeysKeepStackAndHeapFlat) {
  CallerInfo caller = DoorHarness::DefaultCaller();
  caller.secondsLeft = 48 * 3600.0;  // the keys take about fifteen hours
  DoorHarness h(caller);
  h.dir.Write("STATE.DAT", StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}) +
                               StateBytes({"OR", "BEND", "200", "201", "HIGH DESERT"}) +
                               StateBytes({"TX", "WACO", "100", "102", "BRAZOS BBS"}));
  h.dir.Write("HUB.DAT", HubBytes({"100", "100", "LONE STAR BBS", "", "2400"}) +
                             HubBytes({"200", "200", "HIGH DESERT", "", "14400"}));
  for (const char* name :
       {"STATE.SDX", "CITY.SDX", "HUB.SDX", "NODEID.SDX", "BBSNAME.SDX", "PHONE.SDX"}) {
    h.dir.Write(name, IndexBytes({3, 1, 2}));
  }
  for (const char* name : {"HUB.HDX", "NODEID.HDX", "BBSNAME.HDX", "PHONE.HDX", "BAUD.HDX"}) {
    h.dir.Write(name, IndexBytes({2, 1}));
  }

  // Every key some screen takes, Enter and Backspace for the search text,
  // and keys no screen takes. No Y: the exit question is only ever left
  // with N, so the door lasts until the caller falls silent.
  constexpr std::string_view kAlphabet = "1234512345ABCDEFGHIJ#NPREMnprem\r\r\bTX z0";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_real_distribution<double> shortGap(0.01, 0.3);
  std::uniform_int_distribution<int> percent(0, 999);
  for (int i = 0; i < kKeys; ++i) {
    const int p = percent(random);
    // Now and then a pause long enough for the attention signals.
    const double gap = p == 0 ? 185.0 + p : p < 50 ? 1.0 + p / 10.0 : shortGap(random);
    h.Keys(std::string(1, kAlphabet[pick(random)]), gap);
  }
  // Then Enter and silence: the idle limit ends the door with the good-bye.
  // (Enter first: a search prompt with text typed never times out, and a
  // pause left on screen gives up waiting only after its own limit.)
  h.Keys("\r", 1.0);
  const double lastKey = h.channel.LastEventTime();
  h.Keys("", 1000);
  h.channel.HangUpAtEnd();

  std::array<int, kLandmarks.size()> seen{};
  const double warmUpEnd = h.clock.Now() + 3600;  // the first hour settles the heap
  bool warm = false;
  uintptr_t warmStack = 0;
  size_t heapLow = SIZE_MAX, heapHigh = 0;
  long writes = 0;
  h.channel.onWrite = [&](std::string_view bytes) {
    for (size_t i = 0; i < kLandmarks.size(); ++i) {
      if (bytes.find(kLandmarks[i].text) != std::string_view::npos) ++seen[i];
    }
    h.channel.ClearOutput();  // keeps the captured output from growing
    if (!warm && h.clock.Now() > warmUpEnd) {
      warm = true;
      warmStack = h.channel.lowestStack;
      h.channel.lowestStack = UINTPTR_MAX;
    }
    if (warm && ++writes % 500 == 0) {
      const size_t heap = HeapInUse();
      heapLow = std::min(heapLow, heap);
      heapHigh = std::max(heapHigh, heap);
    }
  };

  EXPECT_EQ(h.Run(), kExitGoodBye);
  EXPECT_GT(h.clock.Now(), lastKey + 300);  // every key was taken
  for (size_t i = 0; i < kLandmarks.size(); ++i) {
    EXPECT_GT(seen[i], 0) << kLandmarks[i].screen << " never reached";
    if (std::string_view(kLandmarks[i].screen) != "good-bye") {
      EXPECT_GT(seen[i], 10) << kLandmarks[i].screen << " reached only " << seen[i] << " times";
    }
  }
  ASSERT_TRUE(warm);
  ASSERT_GT(writes, 10'000);
  // Hours of screens after the first: the deepest wait stays within a few
  // frames of the first hour's (screens that called each other would sink
  // it by a frame or more at every visit, thousands of them).
  EXPECT_GE(h.channel.lowestStack + 4096, warmStack);
  // And the heap moves within a few pages, however many screens are drawn.
  EXPECT_LT(heapHigh - heapLow, size_t{64} * 1024) << heapLow << " to " << heapHigh;
}

}  // namespace
}  // namespace zvl
