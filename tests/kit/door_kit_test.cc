#include "kit/door_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_channel.h"
#include "tests/support/vterm_screen.h"

namespace zvl {
namespace {

using testing::FakeClock;
using testing::ScriptedChannel;
using testing::VtermScreen;

struct KitFixture : ::testing::Test {
  FakeClock clock;
  ScriptedChannel channel{clock};
  VtermScreen screen;
  DoorKit kit{channel, clock, CallerInfo{}};
  void SetUp() override {
    channel.onWrite = [this](std::string_view b) { screen.Feed(b); };
    kit.KitOpenDoor();
  }
};

TEST_F(KitFixture, CentredLineInColour) {
  kit.textColor = 2;
  kit.centreNext = 1;
  kit.outText = "Hello";
  kit.KitShowLine();
  kit.Flush();
  EXPECT_EQ(screen.Row(1), std::string(37, ' ') + "Hello");
  EXPECT_EQ(screen.Color(1, 38), 2);
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorCol(), 1);
}

}  // namespace
}  // namespace zvl

namespace zvl {
namespace {

TEST_F(KitFixture, ColourIsSentOnlyWhenItChanges) {
  for (int color : {3, 3, 3, 5, 5, 3}) {
    kit.textColor = color;
    kit.outText = "x";
    kit.KitShow();
  }
  kit.Flush();
  EXPECT_EQ(channel.output(), "\x1b[1;36mxxx\x1b[1;35mxx\x1b[1;36mx");
  EXPECT_EQ(screen.Color(1, 1), 3);
  EXPECT_EQ(screen.Color(1, 4), 5);
  EXPECT_TRUE(screen.Bold(1, 4));
}

TEST_F(KitFixture, EachColourNumberIsItsBrightForeground) {
  for (int color = 1; color <= 7; ++color) {
    kit.textColor = color;
    kit.outText = "#";
    kit.KitShow();
  }
  kit.Flush();
  for (int color = 1; color <= 7; ++color) EXPECT_EQ(screen.Color(1, color), color) << color;
}

TEST_F(KitFixture, ColourOffSendsOneResetThenPlainText) {
  kit.textColor = 2;
  kit.outText = "a";
  kit.KitShow();
  kit.colorOn = 0;
  for (int color : {4, 6}) {
    kit.textColor = color;
    kit.outText = "b";
    kit.KitShow();
  }
  kit.Flush();
  EXPECT_EQ(channel.output(), "\x1b[1;32ma\x1b[0mbb");
  EXPECT_EQ(screen.Color(1, 2), 0);
}

TEST(Kit, CallerWithoutAnsiGetsNoEscapeSequences) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  CallerInfo caller;
  caller.ansi = false;
  DoorKit kit{channel, clock, caller};
  kit.KitOpenDoor();
  EXPECT_EQ(kit.colorOn, 0);
  kit.colorOn = 1;  // even when the door turns colour on
  kit.KitClearScreen();
  kit.textColor = 4;
  kit.outText = "plain";
  kit.KitShowLine();
  kit.Flush();
  EXPECT_EQ(channel.output(), "\fplain\r\n");
}

TEST_F(KitFixture, CentringAlertAndFlagsReset) {
  kit.centreNext = 1;
  kit.outText = "abc ";  // trailing blank counts: (80 - 4) / 2
  kit.KitShowLine();
  kit.centreNext = 1;
  kit.outText = std::string(80, '=');
  kit.KitShowLine();
  kit.outText = "left";  // centreNext was reset by the last show
  kit.KitShowLine();
  kit.alertNext = 1;
  kit.KitShow();  // an empty show still rings
  EXPECT_EQ(kit.alertNext, 0);
  EXPECT_EQ(kit.centreNext, 0);
  EXPECT_EQ(kit.outText, "");
  kit.Flush();
  EXPECT_EQ(screen.Text(1, 39, 3), "abc");
  EXPECT_EQ(screen.Text(2, 1, 1), "=");
  EXPECT_EQ(screen.Row(3), "left");
  EXPECT_EQ(screen.Bells(), 1);
}

TEST_F(KitFixture, ClearScreenHomesTheCursor) {
  kit.outText = "old";
  kit.KitShowLine();
  kit.KitClearScreen();
  kit.outText = "new";
  kit.KitShow();
  kit.Flush();
  EXPECT_EQ(screen.Row(1), "new");
  EXPECT_EQ(screen.Row(2), "");
  EXPECT_NE(channel.output().find("\x1b[2J\x1b[H"), std::string::npos);
}

TEST(Kit, Utf8TranslatesTheHeartAndKeepsControls) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  VtermScreen screen(/*cp437Terminal=*/false);
  channel.onWrite = [&](std::string_view b) { screen.Feed(b); };
  CallerInfo caller;
  caller.utf8 = true;
  DoorKit kit{channel, clock, caller};
  kit.KitOpenDoor();
  kit.colorOn = 0;
  kit.alertNext = 1;
  kit.outText = "\x03 \xC4\xFF";
  kit.KitShowLine();
  kit.Flush();
  EXPECT_EQ(channel.output(), "\a\x1b[0m\xE2\x99\xA5 \xE2\x94\x80\xC2\xA0\r\n");
  EXPECT_EQ(screen.Text(1, 1, 1), "\u2665");
  EXPECT_EQ(screen.Text(1, 3, 1), "\u2500");
}

TEST_F(KitFixture, GetLineEchoesBackspacesAndIgnoresSequences) {
  channel.After(0.1, "ab");
  channel.After(0.1, "\x7f");
  channel.After(0.1, "\x1b[Dc\r\n");
  std::vector<std::string> keys;
  while (keys.empty() || keys.back() != "\r") {
    kit.KitGetLine();
    if (!kit.choiceText.empty()) keys.push_back(kit.choiceText);
  }
  kit.Flush();
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "\b", "\x1b[D", "c", "\r"}));
  EXPECT_EQ(kit.typedText, "ac");
  EXPECT_EQ(screen.Row(1), "ac");
  EXPECT_EQ(screen.CursorCol(), 3);
  // The CR LF's LF is not a second Enter.
  kit.KitGetLine();
  EXPECT_EQ(kit.choiceText, "");
}

TEST_F(KitFixture, GetChoiceReturnsAtOnceOrWaitsAQuarterSecond) {
  double start = clock.Now();
  kit.KitGetChoice();
  EXPECT_EQ(kit.choiceText, "");
  // At most four wake-ups a second, and often enough for the idle timer.
  EXPECT_DOUBLE_EQ(clock.Now() - start, 0.25);
  // A key that comes during the wait ends it when it comes.
  channel.After(0.1, "1");
  start = clock.Now();
  kit.KitGetChoice();
  EXPECT_EQ(kit.choiceText, "1");
  EXPECT_NEAR(clock.Now() - start, 0.1, 1e-9);
  // An idle minute takes no more than 240 polls, each one read of the line.
  const int reads = channel.reads();
  start = clock.Now();
  for (int i = 0; i < 240; ++i) kit.KitGetChoice();
  EXPECT_EQ(channel.reads() - reads, 240);
  EXPECT_GE(clock.Now() - start, 60 - 1e-6);
}

TEST_F(KitFixture, LoneEscapeIsAKeyWhenItsWaitEndsNotAtTheNextQuarter) {
  channel.After(0.1, "\x1b");
  const double sent = channel.LastEventTime();
  while (kit.choiceText.empty()) kit.KitGetChoice();
  EXPECT_EQ(kit.choiceText, "\x1b");
  EXPECT_NEAR(clock.Now() - sent, KeyDecoder::kEscapeWait, 1e-6);
}

// A sequence split across reads is one key while its tail comes within the
// escape wait, and a lone ESC and letters once it comes later.
TEST(Kit, SplitSequenceIsOneKeyWithinTheEscapeWait) {
  const struct {
    double gap;
    std::vector<std::string> keys;
  } cases[] = {
      {KeyDecoder::kEscapeWait * 0.9, {"\x1b[5~", "y"}},
      {KeyDecoder::kEscapeWait * 1.1, {"\x1b", "[", "5", "~", "y"}},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    ScriptedChannel channel{clock};
    DoorKit kit{channel, clock, CallerInfo{}};
    kit.KitOpenDoor();
    channel.After(0.1, "\x1b");
    channel.After(c.gap, "[5~y");
    std::vector<std::string> keys;
    while (keys.empty() || keys.back() != "y") {
      kit.KitGetChoice();
      if (!kit.choiceText.empty()) keys.push_back(kit.choiceText);
    }
    EXPECT_EQ(keys, c.keys) << c.gap;
  }
}

TEST(Kit, TimeUpComesOnTimeBetweenPolls) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  CallerInfo caller;
  caller.secondsLeft = 10.1;
  DoorKit kit{channel, clock, caller};
  kit.KitOpenDoor();
  const double start = clock.Now();
  EXPECT_THROW(for (;;) kit.KitGetChoice(), KitHandBack);
  EXPECT_EQ(kit.exitStatus(), kExitTimeUp);
  // Shown at 10.1 s, then held for the caller to read.
  EXPECT_NEAR(clock.Now() - start, 10.1 + DoorKit::kTimeUpHold, 1e-6);
}

TEST_F(KitFixture, Cp437BytesTypedUnderUtf8AreKeptAndEchoedAsUtf8) {
  FakeClock c;
  ScriptedChannel ch{c};
  VtermScreen utf8Screen(/*cp437Terminal=*/false);
  ch.onWrite = [&](std::string_view b) { utf8Screen.Feed(b); };
  CallerInfo caller;
  caller.utf8 = true;
  DoorKit k{ch, c, caller};
  k.KitOpenDoor();
  // A UTF-8 caller's é, then a CP437 caller's é and Ü behind the same BBS.
  ch.After(0.1, "caf\xC3\xA9 caf\x82 \x9a\r");
  while (k.choiceText != "\r") k.KitGetLine();
  k.Flush();
  EXPECT_EQ(k.typedText, "caf\x82 caf\x82 \x9a");
  EXPECT_EQ(utf8Screen.Row(1), "caf\u00e9 caf\u00e9 \u00dc");
}

TEST_F(KitFixture, PasteIsOneKeyPerPollWithoutReadingAhead) {
  std::string paste;
  for (size_t i = 0; i < KeyDecoder::kMaxTypeAhead; ++i) paste += static_cast<char>('0' + i % 10);
  channel.After(0.1, paste);
  std::string got;
  while (got.size() < paste.size()) {
    kit.KitGetChoice();
    ASSERT_LE(kit.choiceText.size(), 1u);
    got += kit.choiceText;
  }
  EXPECT_EQ(got, paste);
  // Waiting keys are taken without another read of the line.
  EXPECT_LT(channel.reads(), 10);
}

TEST_F(KitFixture, PauseShowsItsPromptAndErasesIt) {
  kit.outText = "pending";
  kit.alertNext = 1;
  channel.After(2, "x");
  kit.KitPause();
  kit.Flush();
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_NE(channel.output().find("[Press any key]"), std::string::npos);
  // The door's own pending show is left for it.
  EXPECT_EQ(kit.outText, "pending");
  EXPECT_EQ(kit.alertNext, 1);
  EXPECT_EQ(screen.Bells(), 0);
}

TEST_F(KitFixture, PauseGivesUpAfterTheLimit) {
  const double start = clock.Now();
  kit.KitPause();
  EXPECT_GE(clock.Now() - start, kit.pauseLimit);
  EXPECT_LT(clock.Now() - start, kit.pauseLimit + 1);
}

// At these readings (start + 300) - start comes out below 300: a pause that
// slept until start + 300 but measured from the start would then wait 0 for
// ever (found by the door fuzzer).
TEST(Kit, PauseEndsAtEveryClockReading) {
  // A caller who hangs up after a few empty waits, so a spinning pause ends.
  struct FewReads final : Channel {
    explicit FewReads(ScriptedChannel& inner) : inner(inner) {}
    bool Read(double maxWait, std::string& in) override {
      return ++reads <= 10 && inner.Read(maxWait, in);
    }
    bool Write(std::string_view bytes) override { return inner.Write(bytes); }
    ScriptedChannel& inner;
    int reads = 0;
  };
  for (const int hundredths : {8, 10, 2108, 9999}) {
    SCOPED_TRACE(hundredths);
    FakeClock clock(1000 + hundredths * 0.01);
    ScriptedChannel script{clock};
    FewReads channel{script};
    DoorKit kit{channel, clock, CallerInfo{}};
    kit.KitOpenDoor();
    const double start = clock.Now();
    EXPECT_NO_THROW(kit.KitPause());
    EXPECT_GE(clock.Now() - start, kit.pauseLimit - 1e-9);
    EXPECT_LE(channel.reads, 2);
  }
}

TEST_F(KitFixture, DelayWaitsOnTheClockAndKeepsTypeAhead) {
  channel.After(1, "7");
  const double start = clock.Now();
  kit.KitDelay(3);
  EXPECT_NEAR(clock.Now() - start, 3, 0.01);
  kit.KitGetChoice();
  EXPECT_EQ(kit.choiceText, "7");
}

TEST_F(KitFixture, CallerGoneEndsWithStatus3AndKitNotReady) {
  channel.HangUpAt(clock.Now() + 5);
  int status = -1;
  try {
    for (;;) kit.KitGetChoice();
  } catch (const KitHandBack& end) {
    status = end.status;
  }
  EXPECT_EQ(status, kExitCallerGone);
  EXPECT_EQ(kit.exitStatus(), kExitCallerGone);
  EXPECT_EQ(kit.kitReady, 0);
  // Nothing more is sent to a caller who is gone.
  const int writes = channel.writes();
  kit.outText = "hello?";
  kit.KitShowLine();
  EXPECT_EQ(channel.writes(), writes);
}

TEST_F(KitFixture, PauseAndDelayNoticeTheCallerGone) {
  channel.HangUpAt(clock.Now() + 1);
  EXPECT_THROW(kit.KitPause(), KitHandBack);
  EXPECT_EQ(kit.exitStatus(), kExitCallerGone);
}

TEST_F(KitFixture, ReturnToBbsFlushesAndEndsWithStatus0) {
  kit.outText = "bye";
  kit.KitShowLine();
  EXPECT_THROW(kit.KitReturnToBbs(), KitHandBack);
  EXPECT_EQ(kit.exitStatus(), kExitGoodBye);
  EXPECT_EQ(screen.Row(1), "bye");
}

TEST(Kit, MinutesLeftCountsDownAndTimeUpEndsWithStatus4) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  VtermScreen screen;
  channel.onWrite = [&](std::string_view b) { screen.Feed(b); };
  CallerInfo caller;
  caller.secondsLeft = 2 * 60 + 30;
  DoorKit kit{channel, clock, caller};
  kit.KitOpenDoor();
  EXPECT_EQ(kit.minutesLeft, 3);  // rounded up: a part minute counts
  clock.Advance(31);
  kit.KitGetChoice();
  EXPECT_EQ(kit.minutesLeft, 2);
  clock.Advance(60);
  kit.KitGetChoice();
  EXPECT_EQ(kit.minutesLeft, 1);
  int status = -1;
  try {
    for (;;) kit.KitGetChoice();
  } catch (const KitHandBack& end) {
    status = end.status;
  }
  EXPECT_EQ(status, kExitTimeUp);
  EXPECT_EQ(kit.minutesLeft, 0);
  EXPECT_NE(screen.FindRow("Your time is up."), 0) << screen.Dump();
  EXPECT_EQ(screen.Color(screen.FindRow("Your time is up."), 1), 4);
}

// The time-up message stays on screen for three seconds whatever the caller
// types, so it is read before the BBS draws its menu over it; a hang-up in
// that wait still ends the run at once.
TEST(Kit, TimeUpIsHeldThreeSecondsAndAHangUpEndsTheWait) {
  for (const bool hangUp : {false, true}) {
    FakeClock clock;
    ScriptedChannel channel{clock};
    VtermScreen screen;
    testing::CapturedLog log;
    CallerInfo caller;
    caller.secondsLeft = 10;
    caller.userName = "ANN SMITH";
    DoorKit kit{channel, clock, caller};
    kit.sysopLog().SetSink(&log);
    double shownAt = -1;
    channel.onWrite = [&](std::string_view b) {
      screen.Feed(b);
      if (shownAt < 0 && screen.FindRow("Your time is up.") != 0) shownAt = clock.Now();
    };
    kit.KitOpenDoor();
    const double deadline = clock.Now() + 10;
    channel.At(deadline + 0.5, "q");
    channel.At(deadline + 1.0, "\r");
    if (hangUp) channel.HangUpAt(deadline + 1.5);
    int status = -1;
    try {
      for (;;) kit.KitGetChoice();
    } catch (const KitHandBack& end) {
      status = end.status;
    }
    ASSERT_GE(shownAt, deadline) << hangUp;
    EXPECT_LT(shownAt, deadline + 0.1) << hangUp;
    if (hangUp) {
      EXPECT_EQ(status, kExitCallerGone);
      EXPECT_NEAR(clock.Now(), deadline + 1.5, 0.3);
    } else {
      EXPECT_EQ(status, kExitTimeUp);
      EXPECT_NEAR(clock.Now() - shownAt, DoorKit::kTimeUpHold, 0.3);
    }
    // The keys changed nothing: the message is the last thing shown.
    const int row = screen.FindRow("Your time is up. Returning you to the BBS.");
    EXPECT_NE(row, 0) << screen.Dump();
    EXPECT_EQ(screen.CursorRow(), row + 1) << screen.Dump();
    EXPECT_EQ(screen.CursorCol(), 1);
    EXPECT_EQ(log.With("time limit reached, status 4; caller ANN SMITH; local run").size(), 1u)
        << log.Dump();
    EXPECT_EQ(log.With("caller gone").size(), hangUp ? 1u : 0u) << log.Dump();
  }
}

TEST(Kit, HangUpIsToldToTheSysopOnce) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  testing::CapturedLog log;
  CallerInfo caller;
  caller.userName = "ANN SMITH";
  caller.dropFile = "/bbs/node3/DOOR.SYS";
  DoorKit kit{channel, clock, caller};
  kit.sysopLog().SetSink(&log);
  kit.KitOpenDoor();
  channel.HangUpAt(clock.Now() + 2);
  EXPECT_THROW(kit.KitPause(), KitHandBack);
  EXPECT_THROW(kit.EndRun(kExitCallerGone), KitHandBack);
  ASSERT_EQ(log.entries.size(), 1u) << log.Dump();
  EXPECT_EQ(log.entries[0].text,
            "caller gone (connection closed), status 3; caller ANN SMITH; drop file "
            "/bbs/node3/DOOR.SYS");
  EXPECT_EQ(log.entries[0].level, LogLevel::Notice);
}

TEST(Kit, TimeUpDuringPauseAndDelay) {
  for (int which = 0; which < 2; ++which) {
    FakeClock clock;
    ScriptedChannel channel{clock};
    CallerInfo caller;
    caller.secondsLeft = 10;
    DoorKit kit{channel, clock, caller};
    kit.KitOpenDoor();
    int status = -1;
    try {
      if (which == 0) kit.KitPause();
      if (which == 1) kit.KitDelay(30);
    } catch (const KitHandBack& end) {
      status = end.status;
    }
    EXPECT_EQ(status, kExitTimeUp) << which;
  }
}

}  // namespace
}  // namespace zvl

namespace zvl {
namespace {

TEST_F(KitFixture, StackStaysLevelAcrossPolls) {
  kit.KitGetChoice();
  const uintptr_t first = channel.lowestStack;
  for (int i = 0; i < 1000; ++i) kit.KitGetChoice();
  EXPECT_EQ(channel.lowestStack, first);
}

}  // namespace
}  // namespace zvl

namespace zvl {
namespace {

// A caller who never reads: everything the kit writes stays queued, and each
// wait just moves the fake clock on.
class NeverReadingChannel final : public Channel {
 public:
  explicit NeverReadingChannel(FakeClock& clock) : clock_(clock) {}
  bool Read(double maxWait, std::string&) override {
    ++reads;
    clock_.Advance(std::max(maxWait, 0.0));
    return true;
  }
  bool Write(std::string_view bytes) override {
    unsent_ += bytes.size();
    mostUnsent = std::max(mostUnsent, unsent_);
    return true;
  }
  size_t Unsent() const override { return unsent_; }
  size_t mostUnsent = 0;
  int reads = 0;

 private:
  FakeClock& clock_;
  size_t unsent_ = 0;
};

// Keys typed while the door waits are kept only up to the bound; the rest is
// dropped and the sysop told once a visit, however often it happens.
TEST(Kit, FloodedTypeAheadKeepsItsBoundAndIsToldOnce) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  testing::CapturedLog log;
  CallerInfo caller;
  caller.userName = "ANN SMITH";
  DoorKit kit{channel, clock, caller};
  kit.sysopLog().SetSink(&log);
  kit.KitOpenDoor();
  for (int i = 0; i < 3; ++i) channel.After(0.5, std::string(size_t{1} << 20, 'N'));
  kit.KitDelay(3);  // as the title's hold
  std::string got;
  for (int i = 0; i < 1000; ++i) {
    kit.KitGetChoice();
    got += kit.choiceText;
  }
  EXPECT_EQ(got, std::string(KeyDecoder::kMaxTypeAhead, 'N'));
  channel.After(0.5, std::string(size_t{1} << 20, '\0'));
  kit.KitDelay(3);  // as the good-bye's
  EXPECT_EQ(log.With("type-ahead over 256 bytes: the rest of what the caller sent was dropped; "
                     "caller ANN SMITH; local run")
                .size(),
            1u)
      << log.Dump();
}

// A caller who stops reading never makes the queue grow past a screen's
// worth, and still runs out of time on time.
TEST(Kit, OutputQueueIsBoundedAndTheTimeLimitHoldsWhileItIsFull) {
  FakeClock clock;
  NeverReadingChannel channel{clock};
  CallerInfo caller;
  caller.secondsLeft = 60;
  DoorKit kit{channel, clock, caller};
  kit.KitOpenDoor();
  const double deadline = clock.Now() + 60;
  int status = -1;
  try {
    for (;;) {
      kit.outText = std::string(79, 'x');
      kit.KitShowLine();
    }
  } catch (const KitHandBack& end) {
    status = end.status;
  }
  EXPECT_EQ(status, kExitTimeUp);
  EXPECT_NEAR(clock.Now(), deadline + DoorKit::kTimeUpHold, 0.01);
  EXPECT_LE(channel.mostUnsent, DoorKit::kMaxQueued + 200);
}

// A wait for a key sleeps in one read until the door's next timed check (or
// the time limit, or a held-back ESC), not in quarter seconds.
TEST(Kit, AWaitForAKeySleepsUntilTheNextThingDue) {
  struct Case {
    const char* what;
    double wakeBy;     // seconds from now; negative: not set
    const char* keys;  // arriving at once
    double expected;   // seconds the one read waits
  };
  const Case cases[] = {
      {"the door's next check", 180.001, "", 180.001},
      {"a lone ESC held back", 180.001, "\x1b", KeyDecoder::kEscapeWait},
      {"nothing named: a quarter second", -1, "", 0.25},
      {"the time limit first", 5000, "", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    ScriptedChannel channel{clock};
    CallerInfo caller;
    caller.secondsLeft = 600;
    DoorKit kit{channel, clock, caller};
    kit.KitOpenDoor();
    if (*c.keys != '\0') {
      channel.At(clock.Now(), c.keys);
      kit.KitGetChoice();  // reads the keys
    }
    if (c.wakeBy >= 0) kit.WakeBy(clock.Now() + c.wakeBy);
    const int reads = channel.reads();
    const double start = clock.Now();
    try {
      kit.KitGetChoice();
    } catch (const KitHandBack&) {
    }
    EXPECT_EQ(channel.reads() - reads, 1);
    EXPECT_NEAR(clock.Now() - start, c.expected, 1e-6);
  }
}

}  // namespace
}  // namespace zvl
