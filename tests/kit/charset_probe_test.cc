#include "kit/charset_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/door_kit.h"
#include "kit/key_decoder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_channel.h"
#include "tests/support/vterm_screen.h"

namespace zvl {
namespace {

using testing::FakeClock;
using testing::ScriptedChannel;
using testing::VtermScreen;

constexpr std::string_view kPrompt = "Which door? ";  // what the BBS left on screen

// A caller's terminal on the fake clock: libvterm draws what the door sends
// and, unless silent, answers its queries `latency` seconds later. A CP437
// terminal is libvterm fed each byte as its own IBM PC character, so it
// counts C3 A9 as two.
struct Terminal {
  Terminal(bool utf8, bool answers, double latency = 0.02) : screen(!utf8) {
    // Fed straight to the screen, not through the channel, since the BBS drew it before the door
    // wrote anything.
    screen.Feed(kPrompt);
    // The handler holds `this`, so a Terminal must stay where it was built: a copy or move would
    // leave it drawing on the old one.
    channel.onWrite = [this, answers, latency](std::string_view bytes) {
      screen.Feed(bytes);
      const std::string replies = screen.TakeReplies();
      if (answers && !replies.empty()) channel.At(clock.Now() + latency, replies);
    };
  }
  // The channel is built on the clock, so the clock must be declared first.
  FakeClock clock;
  ScriptedChannel channel{clock};
  VtermScreen screen;
};

TEST(CharsetProbe, EachTerminalIsToldApartAndTheScreenIsLeftAsFound) {
  struct Case {
    const char* what;
    bool utf8Terminal;
    bool answers;
    bool answered, utf8;
    double waited;
  } cases[] = {
      {"UTF-8 terminal", true, true, true, true, 0.02},
      {"CP437 terminal", false, true, true, false, 0.02},
      {"silent CP437 terminal", false, false, false, false, kCharsetProbeWait},
  };
  for (const Case& c : cases) {
    Terminal t(c.utf8Terminal, c.answers);
    // Arrives before the terminal's answers at 0.02, so the probe meets a key while still waiting
    // and must return it in `typed`.
    t.channel.At(t.clock.Now() + 0.01, "5");  // typed while we ask
    const double start = t.clock.Now();
    const CharsetAnswer a = ProbeCharset(t.channel, t.clock);
    EXPECT_EQ(a.answered, c.answered) << c.what;
    EXPECT_EQ(a.utf8, c.utf8) << c.what;
    EXPECT_FALSE(a.gone) << c.what;
    EXPECT_EQ(a.typed, "5") << c.what;
    // An answered probe ends as soon as the replies are in, at 0.02; only a silent terminal costs
    // the whole wait.
    EXPECT_NEAR(t.clock.Now() - start, c.waited, 1e-9) << c.what;
    // Nothing drawn is left: the prompt as it was, the cursor after it.
    EXPECT_EQ(t.screen.Row(1), "Which door?") << c.what << "\n" << t.screen.Dump();
    EXPECT_EQ(t.screen.CursorRow(), 1) << c.what;
    // Row drops the prompt's last blank, so the column is what proves it: 12 characters put the
    // cursor at 13.
    EXPECT_EQ(t.screen.CursorCol(), static_cast<int>(kPrompt.size()) + 1) << c.what;
  }
}

// The step between the two columns decides: 5 to 6 is one character, so UTF-8; 5 to 7 is two, so
// not. A step of three, or a second answer on another row, counts as no answer at all.
TEST(CharsetProbe, AnswersAsTheyArriveOnTheLine) {
  struct Event {
    double at;
    std::string bytes;
  };
  struct Case {
    const char* what;
    // Times count from the start of the probe. The table needs kCharsetProbeWait to lie between
    // 0.4 and 0.6: the cut-off piece at 0.4 must be read, the late answer at 0.6 must not.
    std::vector<Event> events;
    bool answered, utf8;
    std::string typed;
  } cases[] = {
      {"both in one read", {{0.1, "\x1b[3;5R\x1b[3;6R"}}, true, true, ""},
      {"a key between the answers",
       {{0.1, "\x1b[3;5R"}, {0.2, "x"}, {0.3, "\x1b[3;7R"}},
       true,
       false,
       "x"},
      {"answers split anywhere",
       {{0.1, "\x1b"}, {0.15, "[3;"}, {0.2, "5R\x1b[3"}, {0.25, ";6"}, {0.3, "R"}},
       true,
       true,
       ""},
      {"arrow keys and Enter around them",
       {{0.05, "\x1b[A\r"}, {0.1, "\x1b[12;40R\x1b[B\x1b[12;41R"}},
       true,
       true,
       "\x1b[A\r\x1b[B"},
      {"only one answer in time", {{0.1, "\x1b[3;5R"}, {0.6, "\x1b[3;6R"}}, false, false, ""},
      {"a wrap to the next row is no answer", {{0.1, "\x1b[3;80R\x1b[4;2R"}}, false, false, ""},
      {"three columns is no answer", {{0.1, "\x1b[3;5R\x1b[3;8R"}}, false, false, ""},
      {"an answer cut off by the wait goes to the keys",
       {{0.1, "\x1b[3;5R"}, {0.4, "\x1b[3;"}},
       false,
       false,
       "\x1b[3;"},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    ScriptedChannel channel{clock};
    for (const Event& e : c.events) channel.At(clock.Now() + e.at, e.bytes);
    const double start = clock.Now();
    const CharsetAnswer a = ProbeCharset(channel, clock);
    EXPECT_EQ(a.answered, c.answered) << c.what;
    EXPECT_EQ(a.utf8, c.utf8) << c.what;
    EXPECT_EQ(a.typed, c.typed) << c.what;
    EXPECT_LE(clock.Now() - start, kCharsetProbeWait + 1e-9) << c.what;
    // The question goes out first, whatever comes back.
    EXPECT_EQ(channel.output().substr(0, 10), "\x1b[6n\xC3\xA9\x1b[6n") << c.what;
  }
}

TEST(CharsetProbe, AFloodOfKeysStopsBeingReadAtTheTypeAheadBound) {
  // Keys are read while at most kMaxTypeAhead wait; past that nothing more is
  // looked at, answers included, and the terminal is taken as silent.
  constexpr size_t kBound = KeyDecoder::kMaxTypeAhead;
  const struct Case {
    size_t keys;
    bool answered;
  } cases[] = {{kBound - 1, true}, {kBound, true}, {kBound + 1, false}, {4 * kBound, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys) + " keys");
    FakeClock clock;
    ScriptedChannel channel{clock};
    channel.At(clock.Now() + 0.05, std::string(c.keys, 'k'));
    channel.At(clock.Now() + 0.1, "\x1b[3;5R\x1b[3;6R");
    channel.At(clock.Now() + 0.2, "z");
    const CharsetAnswer a = ProbeCharset(channel, clock);
    EXPECT_EQ(a.answered, c.answered);
    EXPECT_EQ(a.typed, std::string(c.keys, 'k'));  // neither answers nor later keys
  }
}

TEST(CharsetProbe, CallerGoneWhileAsked) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  channel.HangUpAt(clock.Now() + 0.1);
  EXPECT_TRUE(ProbeCharset(channel, clock).gone);
}

// The kit asks at open, then speaks what the terminal answered; keys typed
// meanwhile come out as keys, the answers never do.
TEST(CharsetProbe, KitAsksAtOpenAndKeepsTheKeys) {
  for (bool utf8Terminal : {true, false}) {
    Terminal t(utf8Terminal, true);
    t.channel.At(t.clock.Now() + 0.005, "\x1b[B");
    t.channel.At(t.clock.Now() + 0.01, "7");
    CallerInfo caller;
    caller.askCharset = true;
    DoorKit kit(t.channel, t.clock, caller);
    kit.KitOpenDoor();
    EXPECT_EQ(kit.utf8(), utf8Terminal);
    std::vector<std::string> keys;
    // Eight reads for two keys: the spare ones come back empty, or would bring out any reply that
    // had leaked into the keys.
    for (int i = 0; i < 8; ++i) {
      kit.KitGetChoice();
      if (!kit.choiceText.empty()) keys.push_back(kit.choiceText);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"\x1b[B", "7"})) << utf8Terminal;
    kit.colorOn = 0;
    // Byte 3 is a heart in the IBM PC set. Both terminals must show the same heart, so the kit has
    // to send it in the form each one understands.
    kit.outText = "\x03";
    kit.KitShowLine();
    kit.Flush();
    EXPECT_EQ(t.screen.Text(1, static_cast<int>(kPrompt.size()) + 1, 1), "\u2665")
        << t.screen.Dump();
  }
}

TEST(CharsetProbe, KitNeverAsksACallerWithoutAnsi) {
  FakeClock clock;
  ScriptedChannel channel{clock};
  CallerInfo caller;
  caller.askCharset = true;
  caller.ansi = false;
  DoorKit kit(channel, clock, caller);
  const double start = clock.Now();
  kit.KitOpenDoor();
  kit.Flush();
  EXPECT_EQ(channel.output(), "");
  // Exact equality on purpose: without ANSI the clock may not move at all, so not even a short
  // wait is allowed.
  EXPECT_EQ(clock.Now(), start);
  EXPECT_FALSE(kit.utf8());
}

}  // namespace
}  // namespace zvl
