#include "door/good_bye.h"

#include <gtest/gtest.h>

#include <string>

#include "core/database_error.h"
#include "core/door.h"
#include "door/screens.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::Centred;
using testing::DoorHarness;
using testing::SpineRun;
using testing::VtermScreen;

// A file that is never read; the good-bye must let go of it.
struct IdleFile final : ReadFile {
  FileStatus Size(int64_t& size) override {
    size = 0;
    return 0;
  }
  FileStatus ReadAt(int64_t, char*, size_t, size_t& got) override {
    got = 0;
    return 0;
  }
};

CallerInfo Named(const std::string& name) {
  CallerInfo c = DoorHarness::DefaultCaller();
  c.userName = name;
  return c;
}

TEST(GoodByeTest, WholeScreenForAnnSmith) {
  SpineRun run(Named("ANN SMITH"));
  run.door().dataChannel = std::make_unique<IdleFile>();
  run.door().indexChannel = std::make_unique<IdleFile>();
  EXPECT_EQ(run.Until([&] { ShowGoodBye(run.door()); }), kExitGoodBye);
  VtermScreen& s = run.screen();
  EXPECT_EQ(s.Row(1), "") << s.Dump();
  // L = 58: 11 blanks.
  EXPECT_EQ(s.Row(2),
            std::string(11, ' ') + "Good-bye, ANN SMITH, have a nice day and a better tomorrow");
  EXPECT_EQ(s.Color(2, 12), 1);  // Good-bye
  EXPECT_EQ(s.Color(2, 20), 7);  // the comma
  EXPECT_EQ(s.Color(2, 22), 7);  // the name
  EXPECT_EQ(s.Color(2, 33), 7);  // ", have a nice day"
  EXPECT_EQ(s.Color(2, 49), 5);  // " and a better tomorrow"
  // "SAM SYSOP hopes that you have enjoyed this door": L = 47, 16.5 -> 16.
  EXPECT_EQ(s.Row(3), std::string(16, ' ') + "SAM SYSOP hopes that you have enjoyed this door");
  EXPECT_EQ(s.Color(3, 17), 2);
  EXPECT_EQ(s.Color(3, 27), 6);
  EXPECT_EQ(s.Color(3, 55), 1);
  EXPECT_EQ(s.Row(4), "");
  EXPECT_EQ(s.Row(5), Centred("Zolvane List Door"));
  EXPECT_EQ(s.Row(6), std::string(34, ' ') + "Version  2.00");
  EXPECT_EQ(s.Row(7), std::string(22, ' ') + "Copyright 1994 by Marlowen Software");
  EXPECT_EQ(s.Row(8), "");
  const DoorSettings settings;
  EXPECT_EQ(s.Row(9), Centred(settings.contactName));
  EXPECT_EQ(s.Color(9, 40), 3);
  EXPECT_EQ(s.Row(10), Centred(settings.streetAddress));
  EXPECT_EQ(s.Color(10, 40), 5);
  EXPECT_EQ(s.Row(11), Centred(settings.townLine));
  EXPECT_EQ(s.Color(11, 40), 6);
  EXPECT_EQ(s.Row(12), std::string(18, ' ') + settings.voicePhone + " - " + settings.dataPhone);
  EXPECT_EQ(s.Color(12, 19), 7);
  EXPECT_EQ(s.Color(12, 19 + static_cast<int>(settings.voicePhone.size()) + 4), 2);
  EXPECT_FALSE(run.door().dataChannel);
  EXPECT_FALSE(run.door().indexChannel);
  EXPECT_GE(run.Elapsed(), 3.0);
  EXPECT_LT(run.Elapsed(), 3.3);
}

TEST(GoodByeTest, LeadingBlanksFollowTheNameLength) {
  struct Case {
    std::string name;
    size_t blanks;
  };
  const Case cases[] = {
      {"AL SMITH", 11},           // L = 57: 11.5 rounds down
      {"JO", 14},                 // L = 51: 14.5 rounds down
      {std::string(31, 'N'), 0},  // L = 80
      {std::string(32, 'N'), 0},  // L = 81: -0.5
      {std::string(33, 'N'), 0},  // L = 82: negative
      {std::string(60, 'N'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    SpineRun run(Named(c.name));
    EXPECT_EQ(run.Until([&] { ShowGoodBye(run.door()); }), kExitGoodBye);
    EXPECT_EQ(run.screen().Row(2).substr(0, c.blanks + 10),
              std::string(c.blanks, ' ') + "Good-bye, ")
        << run.screen().Dump();
  }
}

TEST(GoodByeTest, SameScreenFromTimerAndExitQuestion) {
  SpineRun byExit;
  byExit.KeyAt(1, "5");
  byExit.KeyAt(2, "Y");
  EXPECT_EQ(byExit.Drive(ScreenId::MainMenu), kExitGoodBye);
  SpineRun byTimer;
  EXPECT_EQ(byTimer.Drive(ScreenId::MainMenu), kExitGoodBye);
  EXPECT_EQ(byExit.screen().Dump(), byTimer.screen().Dump());
  EXPECT_NE(byTimer.screen().FindRow("Good-bye, ANN SMITH"), 0);
}

TEST(GoodByeTest, ThreeSecondWaitEndsAtEveryClockReading) {
  // At these readings 3 - (now - start) once left a remainder too small to
  // move the clock, and the wait spun for ever (found by the door fuzzer).
  for (const int hundredths : {2108, 2110, 4000, 9999}) {
    SpineRun run;
    run.h.clock.Set(1000 + hundredths * 0.01);
    const double start = run.h.clock.Now();
    WaitThreeSeconds(run.door());
    EXPECT_GE(run.h.clock.Now(), start + 3.0);
    EXPECT_LT(run.h.clock.Now() - start, 3.3);
  }
}

TEST(DatabaseErrorTest, ErrorLinesPauseThenGoodBye) {
  SpineRun run;
  run.kit().outText = "pending";
  run.kit().textColor = 4;
  run.KeyAt(5, "k");
  EXPECT_EQ(run.Until([&] { ShowDatabaseError(run.door(), 63, 220); }), kExitGoodBye);
  // The screen now holds the good-bye; the error lines were sent before.
  const std::string& out = run.h.channel.output();
  const size_t line = out.find("Error in  63in line  220");
  ASSERT_NE(line, std::string::npos) << out;
  const size_t pending = out.find("pending\r\n\r\n");  // EndLineGap sent it first
  ASSERT_NE(pending, std::string::npos);
  EXPECT_LT(pending, line);
  const size_t bell = out.find('\a');
  EXPECT_GT(bell, pending);  // the bell goes with the error line
  EXPECT_LT(bell, line);
  EXPECT_NE(out.find("An unknown internal error has occured with the database"), std::string::npos);
  EXPECT_NE(out.find("Please notify you sysop of the error!\r\n\r\n"), std::string::npos);
  EXPECT_GE(run.Elapsed(), 8.0);  // waited for the key, then three seconds
  EXPECT_NE(run.screen().FindRow("Good-bye, ANN SMITH"), 0);
}

TEST(DatabaseErrorTest, LinesOnScreenInTheirColours) {
  SpineRun run;
  run.HangUpAt(5);  // during the pause
  EXPECT_EQ(run.Until([&] { ShowDatabaseError(run.door(), 70, 301); }), kExitCallerGone);
  VtermScreen& s = run.screen();
  EXPECT_EQ(s.Row(1), "");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "Error in  70in line  301") << s.Dump();
  EXPECT_EQ(s.Color(3, 1), 1);
  EXPECT_EQ(s.Row(4), "An unknown internal error has occured with the database");
  EXPECT_EQ(s.Color(4, 1), 2);
  EXPECT_EQ(s.Row(5), "Please notify you sysop of the error!");
  EXPECT_EQ(s.Color(5, 1), 7);
  EXPECT_EQ(s.Bells(), 1);
}

}  // namespace
}  // namespace zvl
