// A caller on a slow link who types far ahead and keeps reading: each time
// the door waits for the caller to take some output, the wait must end as
// soon as there is room again, or the screen stops half-drawn and the door
// sleeps until the caller's time is over.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "core/door.h"
#include "core/file_system.h"
#include "kit/door_kit.h"
#include "kit/fd_channel.h"
#include "tests/data/fixtures.h"
#include "tests/support/captured_log.h"
#include "tests/support/door_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vterm_screen.h"

namespace zvl {
namespace {

using testing::CapturedLog;
using testing::FakeClock;
using testing::HubBytes;
using testing::IndexBytes;
using testing::StateBytes;
using testing::TempDir;
using testing::VtermScreen;

constexpr std::string_view kPagerPrompt = "(N)ext, (P)revious, (R)estart, (E)xit, (M)enu";

// Forty State records to page through, one a screen.
void WriteDirectory(const TempDir& dir) {
  std::string state;
  std::vector<int> order;
  for (int i = 1; i <= 40; ++i) {
    state += StateBytes({"TX", "Town", "HUB1", "NODE", "BBS " + std::to_string(i), "555", "Sy"});
    order.push_back(i);
  }
  dir.Write("STATE.DAT", state);
  dir.Write("HUB.DAT", HubBytes({"HUB1", "NODE", "BBS 1", "555", "9600", "Sy"}));
  dir.Write("STATE.SDX", IndexBytes(order));
  dir.Write("HUB.HDX", IndexBytes({1}));
}

// A caller on a link that takes `rate` bytes a second on the fake clock:
// output queues as on a real link, and a read ends at input, at its wait,
// or (when asked) as soon as the queue is below the room wanted.
class SlowLink final : public Channel {
 public:
  SlowLink(FakeClock& clock, double rate, VtermScreen& screen)
      : clock_(clock), rate_(rate), screen_(screen) {}
  void Type(std::string_view keys) { keys_ += keys; }

  bool Read(double maxWait, std::string& in) override { return ReadUntilRoom(maxWait, 0, in); }
  bool ReadUntilRoom(double maxWait, size_t room, std::string& in) override {
    if (!keys_.empty()) {
      in += keys_;
      keys_.clear();
      return true;
    }
    double wait = std::max(maxWait, 0.0);
    if (room > 0 && unsent_ >= room) {
      wait = std::min(wait, static_cast<double>(unsent_ - room + 1) / rate_);
    }
    clock_.Advance(wait);
    unsent_ -= std::min(unsent_, static_cast<size_t>(wait * rate_ + 0.5));
    return true;
  }
  bool Write(std::string_view bytes) override {
    screen_.Feed(bytes);
    unsent_ += bytes.size();
    mostUnsent = std::max(mostUnsent, unsent_);
    return true;
  }
  size_t Unsent() const override { return unsent_; }
  size_t mostUnsent = 0;

 private:
  FakeClock& clock_;
  double rate_;
  VtermScreen& screen_;
  std::string keys_;
  size_t unsent_ = 0;
};

// 100 N keys in one go on a 1200-byte-a-second link: every page is drawn,
// then the caller, who types nothing more, meets the idle rule at the
// pager's prompt, long before the time limit.
TEST(BackPressureTest, ScreensFinishAndTheIdleRuleHoldsOnASlowLink) {
  TempDir dir;
  WriteDirectory(dir);
  FakeClock clock;
  VtermScreen screen;
  SlowLink link(clock, 1200, screen);
  CapturedLog log;
  DoorKit kit(link, clock, testing::DoorHarness::DefaultCaller());
  kit.sysopLog().SetSink(&log);
  PosixFileSystem files(dir.path());
  Door door(kit, files);
  link.Type("1A1" + std::string(100, 'N'));
  const double start = clock.Now();
  EXPECT_EQ(RunDoor(door), kExitGoodBye) << screen.Dump();
  EXPECT_EQ(log.With("no key for 300 seconds: inactivity time-out, good-bye shown").size(), 1u)
      << log.Dump();
  EXPECT_LT(clock.Now() - start, 45 * 60 - 600);
  EXPECT_GT(screen.FindRow("Good-bye"), 0) << screen.Dump();
}

// The kit alone on a slow link, opened.
struct SlowKit {
  explicit SlowKit(double rate) : link(clock, rate, screen) { kit.KitOpenDoor(); }
  FakeClock clock;
  VtermScreen screen;
  SlowLink link;
  DoorKit kit{link, clock, testing::DoorHarness::DefaultCaller()};
};

// What the kit keeps queued counts what the link has not sent yet: on a link
// that drains, the queue never holds much more than its bound.
TEST(BackPressureTest, TheBoundCountsWhatTheLinkHasNotSent) {
  SlowKit slow(1200);
  DoorKit& kit = slow.kit;
  const SlowLink& link = slow.link;
  for (int i = 0; i < 1000; ++i) {
    kit.outText = std::string(78, 'x');
    kit.KitShowLine();
  }
  EXPECT_GT(link.mostUnsent, DoorKit::kMaxQueued / 2);
  EXPECT_LE(link.mostUnsent, DoorKit::kMaxQueued + 80);
}

// The last screen still queued when the door hands back reaches a slow
// caller in full, and the hand-back follows as soon as it has.
TEST(BackPressureTest, OutputQueuedAtHandBackIsDrained) {
  SlowKit slow(100);
  DoorKit& kit = slow.kit;
  kit.outText = std::string(2000, '.');
  kit.KitShow();
  const double start = slow.clock.Now();
  int status = -1;
  try {
    kit.KitReturnToBbs();
  } catch (const KitHandBack& end) {
    status = end.status;
  }
  EXPECT_EQ(status, kExitGoodBye);
  EXPECT_EQ(slow.link.Unsent(), 0u);
  EXPECT_NEAR(slow.clock.Now() - start, 20, 0.1);  // 2000 bytes at 100 a second
}

// The caller's end of a real link, read in small pieces until the door
// lets go of it.
struct Reader {
  int fd;
  size_t piece;
  std::chrono::microseconds pause;
  std::string got;
  void Run() {
    char buf[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 60'000) <= 0) return;
      const ssize_t n = read(fd, buf, std::min(piece, sizeof buf));
      if (n <= 0) return;
      got.append(buf, static_cast<size_t>(n));
      std::this_thread::sleep_for(pause);
    }
  }
};

constexpr int kScreens = 100;

// The kit over real descriptors draws 100 screens of 3000 bytes, each after
// a key the caller typed ahead, and says good-bye: every byte must arrive.
// A wait that ignores the room it was waiting for sleeps the caller's whole
// time; the test then hangs up after a minute and fails.
void DrawScreensThrough(int doorIn, int doorOut, int callerEnd, Reader reader) {
  ASSERT_EQ(write(callerEnd, std::string(kScreens, 'N').data(), kScreens), kScreens);
  std::atomic<bool> done{false};
  int status = -1;
  std::thread door([&] {
    FakeClock clock;
    FdChannel channel(doorIn, doorOut, /*telnet=*/false);
    DoorKit kit(channel, clock, testing::DoorHarness::DefaultCaller());
    kit.KitOpenDoor();
    try {
      for (int i = 0; i < kScreens;) {
        kit.KitGetChoice();
        if (kit.choiceText.empty()) continue;
        kit.outText = std::string(2990, '.') + "screen" + std::to_string(++i);
        kit.KitShowLine();
      }
      kit.outText = "the end";
      kit.KitShow();
      kit.KitReturnToBbs();
    } catch (const KitHandBack& end) {
      status = end.status;
    }
    done = true;
  });
  std::thread caller([&] { reader.Run(); });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(done) << "the door still waited after a minute, " << reader.got.size()
                    << " bytes taken";
  if (!done) shutdown(callerEnd, SHUT_RDWR);
  door.join();
  close(doorOut);
  if (doorIn != doorOut) close(doorIn);
  caller.join();
  EXPECT_EQ(status, kExitGoodBye);
  EXPECT_NE(reader.got.find("screen" + std::to_string(kScreens) + "\r\n"), std::string::npos);
  EXPECT_TRUE(reader.got.ends_with("the end")) << reader.got.substr(reader.got.size() - 40);
}

TEST(BackPressureTest, SmallSocketBuffersEachWay) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  for (const int fd : sv) {
    const int size = 4096;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  DrawScreensThrough(sv[0], sv[0], sv[1], Reader{sv[1], 4096, std::chrono::microseconds(0), {}});
  close(sv[1]);
}

TEST(BackPressureTest, APtyReadSlowly) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  DrawScreensThrough(slave, slave, master, Reader{master, 512, std::chrono::microseconds(200), {}});
  close(master);
}

}  // namespace
}  // namespace zvl
