// A caller on a telnet socket whose client chatters: option negotiation,
// subnegotiations and no-ops between the keys, split across writes. The
// caller must see exactly the screens a quiet client sees.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/door.h"
#include "core/file_system.h"
#include "kit/door_kit.h"
#include "kit/fd_channel.h"
#include "tests/data/fixtures.h"
#include "tests/support/door_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/vterm_screen.h"

namespace zvl {
namespace {

using testing::FakeClock;
using testing::HubBytes;
using testing::IndexBytes;
using testing::StateBytes;
using testing::TempDir;
using testing::VtermScreen;

// Tells the caller's side when the door has taken all it was sent: a read
// that began after the last send found nothing, and nothing is left unread
// on the door's end. The door sends out what it drew before each read, so
// each piece reaches the door in a read of its own, and each screen is
// whole when it is looked at, however slow the machine.
class Turns {
 public:
  explicit Turns(int doorEnd) : doorEnd_(doorEnd) {}
  void Sent() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++sent_;
  }
  bool WaitTaken() {
    std::unique_lock<std::mutex> lock(mutex_);
    return taken_.wait_for(lock, std::chrono::seconds(10), [&] { return waited_ >= sent_; });
  }
  // The door's side, around each read.
  long Before() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  void After(long sentBefore, bool gotNothing) {
    int unread = 0;
    if (!gotNothing || ioctl(doorEnd_, FIONREAD, &unread) != 0 || unread != 0) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    waited_ = std::max(waited_, sentBefore);
    taken_.notify_all();
  }

 private:
  int doorEnd_;
  std::mutex mutex_;
  std::condition_variable taken_;
  long sent_ = 0;
  long waited_ = -1;  // the sends the door had when it last found nothing
};

// The real descriptor channel, on a clock that jumps: a wait with nothing
// to read takes a few milliseconds but counts as up to 50 ms, so the door's
// three-second waits cost the test little, and a chattering client's extra
// empty reads add too little time to change the minutes shown.
class QuickWaits final : public Channel {
 public:
  QuickWaits(Channel& inner, FakeClock& clock, Turns& turns)
      : inner_(inner), clock_(clock), turns_(turns) {}
  bool Read(double maxWait, std::string& in) override {
    const size_t before = in.size();
    const long sent = turns_.Before();
    const bool ok = inner_.Read(std::min(maxWait, 0.005), in);
    if (in.size() == before) clock_.Advance(std::min(maxWait, 0.05));
    turns_.After(sent, in.size() == before);
    return ok;
  }
  bool Write(std::string_view bytes) override { return inner_.Write(bytes); }

 private:
  Channel& inner_;
  FakeClock& clock_;
  Turns& turns_;
};

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    ASSERT_GT(n, 0);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Reads what the door sent, waiting up to `quiet` seconds for more.
void Drain(int fd, VtermScreen& screen, double quiet) {
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, static_cast<int>(quiet * 1000)) > 0) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    screen.Feed(std::string_view(buf, static_cast<size_t>(n)));
  }
}

constexpr unsigned char kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kSb = 250,
                        kSe = 240, kNop = 241;

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return {bytes.begin(), bytes.end()};
}

// What chattering clients send: pieces that a read may cut anywhere.
const std::vector<std::string>& Noise() {
  static const std::vector<std::string> noise = {
      Bytes({kIac, kWill, 1}),                                   // WILL ECHO
      Bytes({kIac, kDo, 3}),                                     // DO SUPPRESS-GO-AHEAD
      Bytes({kIac, kSb, 31, 0, 80, 0, 25, kIac, kSe}),           // window size 80x25
      Bytes({kIac, kNop}),                                       // NOP
      Bytes({kIac, kSb, 24, 0, 'A', 'N', 'S', 'I', kIac, kSe}),  // terminal type
      Bytes({kIac, kWont, 34, kIac, kDont, 5}),
  };
  return noise;
}

// One visit: the screen after every key, as the caller saw it.
std::vector<std::string> Visit(const TempDir& dir, std::string_view keys, bool noisy) {
  int sv[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  int status = -1;
  std::atomic<bool> ended{false};
  Turns turns(sv[0]);
  std::thread door([&] {
    FakeClock clock;
    FdChannel socket(sv[0], sv[0], /*telnet=*/true);
    QuickWaits channel(socket, clock, turns);
    CallerInfo caller = testing::DoorHarness::DefaultCaller();
    DoorKit kit(channel, clock, caller);
    PosixFileSystem files(dir.path());
    Door d(kit, files);
    status = RunDoor(d);
    ended = true;
  });

  VtermScreen screen;
  std::vector<std::string> screens;
  // Sends `bytes` and waits till the door has taken them.
  auto send = [&](std::string_view bytes) {
    SendAll(sv[1], bytes);
    turns.Sent();
    EXPECT_TRUE(turns.WaitTaken()) << "the door took nothing for 10 seconds";
  };
  // Start-up's title and wait, up to the main menu, and the door waiting
  // for a key there.
  const auto startUpEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (screen.FindRow("Press Choice  (1 to 5)") == 0 &&
         std::chrono::steady_clock::now() < startUpEnd) {
    Drain(sv[1], screen, 0.02);
  }
  send("");
  Drain(sv[1], screen, 0);
  screens.push_back(screen.Dump());
  size_t n = 0;
  for (const char key : keys) {
    if (noisy) {
      // A command cut in two around the key, and whole ones either side.
      const std::string& a = Noise()[n % Noise().size()];
      const std::string& b = Noise()[(n + 1) % Noise().size()];
      send(a.substr(0, 2));
      send(a.substr(2) + b + std::string(1, key) + Noise()[3]);
      send(Noise()[2].substr(0, 5));
      send(Noise()[2].substr(5));
      ++n;
    } else {
      send(std::string(1, key));
    }
    Drain(sv[1], screen, 0);
    screens.push_back(screen.Dump());
  }
  // The good-bye's wait, then the door lets go; a door that still waits
  // for keys is let go by hanging up.
  const auto goodByeEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ended && std::chrono::steady_clock::now() < goodByeEnd) Drain(sv[1], screen, 0.02);
  if (!ended) shutdown(sv[1], SHUT_WR);
  door.join();
  Drain(sv[1], screen, 0);
  screens.push_back(screen.Dump());
  EXPECT_EQ(status, kExitGoodBye);
  close(sv[0]);
  close(sv[1]);
  return screens;
}

TEST(TelnetNoiseTest, NegotiationBetweenKeysChangesNoScreen) {
  TempDir dir;
  dir.Write("STATE.DAT", StateBytes({"TX", "AUSTIN", "100", "101", "LONE STAR BBS"}) +
                             StateBytes({"OR", "BEND", "200", "201", "HIGH DESERT"}) +
                             StateBytes({"TX", "WACO", "100", "102", "BRAZOS BBS"}));
  dir.Write("HUB.DAT",
            HubBytes({"100", "100", "LONE STAR BBS"}) + HubBytes({"200", "200", "HIGH DESERT"}));
  dir.Write("NODEID.HDX", IndexBytes({2, 1}));
  // State list by State: search TX, page, back; help; Hub list by Node ID,
  // list all, page; the exit question twice.
  const std::string keys = "1A2tx\rNNE3J31KK35N2B1NMI5Y";
  const std::vector<std::string> quiet = Visit(dir, keys, false);
  const std::vector<std::string> noisy = Visit(dir, keys, true);
  ASSERT_EQ(quiet.size(), keys.size() + 2);
  ASSERT_EQ(noisy.size(), quiet.size());
  for (size_t i = 0; i < quiet.size(); ++i) {
    EXPECT_EQ(noisy[i], quiet[i]) << "after key " << i;
  }
  // The visit went where the keys lead.
  EXPECT_NE(quiet[7].find("BRAZOS BBS"), std::string::npos) << quiet[7];
  EXPECT_NE(quiet.back().find("Good-bye"), std::string::npos) << quiet.back();
}

}  // namespace
}  // namespace zvl
