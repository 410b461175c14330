// The day of the list a directory holds, and its age on a clock the test
// sets: update warns on every run once it is past --max-age, whether the
// run writes DIR or finds it current, quiet or not; check says it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/update_fixture.h"
#include "zvldata/base/folder.h"
#include "zvldata/base/nanoseconds.h"
#include "zvldata/commands/check_command.h"
#include "zvldata/commands/update_command.h"
#include "zvldata/nodelist/list_date.h"
#include "zvldata/steps/stamp.h"

namespace zvldata {
namespace {

using testing::Folders;
using testing::kWeek1;
using testing::ListOfDate;
using testing::ListOfDay;

// Noon (UTC) of the day `text` names, in nanoseconds.
long long Noon(std::string_view text) {
  return *DayOfText(text) * kDayNanoseconds + 12 * 3600 * kSecondNanoseconds;
}

TEST(ZvldataListDate, TheFirstLineGivesTheDay) {
  const struct {
    const char* line;
    const char* day;  // empty: none
  } cases[] = {
      {";A FidoNet Nodelist for Friday, July 3, 1987 -- Day number 184 : 12345", "1987-07-03"},
      {";A fsxNet Nodelist for Friday, August 21, 2026 -- Day number 233 : 02100", "2026-08-21"},
      {";a testnet nodelist of 2024 -- DAY NUMBER 366 : 1", "2024-12-31"},  // a leap year's last
      {";A Testnet Nodelist of 2023 -- Day number 366 : 1", ""},            // a day 2023 has not
      {";A Testnet Nodelist -- Day number 351 : 1", ""},                    // no year
      {";A Testnet Nodelist -- Day number 12 : 2026", ""},         // a number after it is no year
      {";A Testnet Nodelist for 12026 -- Day number 12 : 1", ""},  // five digits are no year
      {";A Testnet Nodelist of 1975 -- Day number 12 : 1", ""},    // before any nodelist
      {";A Testnet Nodelist of 2027", ""},                         // no day number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<long long> day = StatedDate(c.line);
    EXPECT_EQ(day ? DayText(*day) : "", c.day);
  }
  EXPECT_EQ(DayOfText("2026-02-29"), std::nullopt);
  EXPECT_EQ(DayOfText("2026-8-21"), std::nullopt);
  EXPECT_EQ(DayText(*DayOfText("1970-01-01")), "1970-01-01");
  EXPECT_EQ(DayOfTime(-1), -1);  // a second before 1970 is the day before
  // No year: the day of the file's time, said as such.
  const std::optional<ListDate> byFile =
      DateOfList(";A Testnet Nodelist -- Day number 351 : 1", Noon("2026-12-17"));
  ASSERT_TRUE(byFile);
  EXPECT_EQ(DayText(byFile->day), "2026-12-17");
  EXPECT_TRUE(byFile->byFile);
  EXPECT_EQ(DateOfList(";A Testnet Nodelist -- Day number 351 : 1", 0), std::nullopt);
}

struct ZvldataListAge : ::testing::Test {
  Folders f;
  // The list of 2027-01-10.
  const std::string list = ListOfDate(2027, 10, kWeek1);

  ZvldataListAge() {
    f.Put("NODELIST.010", list);
    std::filesystem::create_directory(f.dir);
  }
  // One run of `zvldata update` with the clock at `now`.
  testing::Outcome Update(long long now, bool quiet, long maxAge = 14) const {
    UpdateOptions options;
    options.nlDir = f.nl;
    options.dir = f.dir;
    options.quiet = quiet;
    options.maxAgeDays = maxAge;
    std::ostringstream out, err;
    testing::Outcome r;
    r.status = RunUpdate(options, out, err, now);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  std::string OldLine(int days, long maxAge = 14, const std::string& name = "NODELIST.010",
                      const std::string& day = "2027-01-10", const std::string& by = "") const {
    return "zvldata: warning: " + f.dir + " holds " + f.nl + "/" + name + ", the list of " + day +
           by + ", " + std::to_string(days) + " days old: nothing newer has come to " + f.nl +
           " for more than --max-age " + std::to_string(maxAge) +
           " days; has the network's feed stopped? See that the mailer still fetches its "
           "files\n";
  }
};

TEST_F(ZvldataListAge, EveryRunPastTheLimitWarnsQuietOrNotWrittenOrCurrent) {
  const struct {
    const char* now;
    long maxAge;
    int days;  // the age said; 0: no warning
  } cases[] = {
      {"2027-01-12", 14, 0},
      {"2027-01-24", 14, 0},  // 14 days is not more than 14
      {"2027-01-25", 14, 15},
      {"2027-07-30", 14, 201},  // the February and July of a feed stopped in January
      {"2027-01-30", 30, 0},
      {"2027-02-10", 30, 31},
      {"2026-12-01", 14, 0},  // a clock behind the list says nothing of its age
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    std::filesystem::remove_all(f.dir);
    std::filesystem::create_directory(f.dir);
    const std::string said = c.days == 0 ? "" : OldLine(c.days, c.maxAge);
    // The run that writes DIR, then two that find it current.
    for (const bool quiet : {true, true, false}) {
      const testing::Outcome r = Update(Noon(c.now), quiet, c.maxAge);
      EXPECT_EQ(r.status, 0) << r.err;
      if (quiet) {
        EXPECT_EQ(r.out + r.err, said);
      } else {
        EXPECT_EQ(r.err, said);  // and what it did on standard output
        EXPECT_NE(r.out, "");
      }
    }
  }
}

TEST_F(ZvldataListAge, TheDayIsKeptInTheStampAndCheckSaysIt) {
  ASSERT_EQ(Update(Noon("2027-01-11"), true).status, 0);
  const std::optional<Stamp> stamp = Stamp::Read(Folder(f.dir));
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->firstLine, testing::LinesOf(list)[0]);
  ASSERT_TRUE(stamp->date);
  EXPECT_EQ(DayText(stamp->date->day), "2027-01-10");
  EXPECT_FALSE(stamp->date->byFile);
  std::ostringstream out;
  EXPECT_EQ(RunCheck(f.dir, out, out, {}, Noon("2027-02-01")), 0);
  EXPECT_EQ(out.str(), f.dir + ": sound; 9 State records, 9 Hub records\n" + f.dir +
                           " holds NODELIST.010 (\"" + testing::LinesOf(list)[0] +
                           "\"), the list of 2027-01-10, 22 days old\n");
}

// A first line without a year: the list's file's day, said as such. A
// list the diffs made is dated by the newest diff, not by the time the
// run kept it.
TEST_F(ZvldataListAge, AListWithoutAYearIsDatedByItsNewestFile) {
  namespace fs = std::filesystem;
  const long long now = NowNanoseconds();
  const std::string list351 = f.PutWeeks351And358();
  const auto back = [](int days) {
    return fs::file_time_type::clock::now() - std::chrono::hours(24 * days);
  };
  fs::last_write_time(f.nl + "/NODELIST.351", back(30));
  fs::last_write_time(f.nl + "/NODEDIFF.358", back(20));
  fs::remove(f.nl + "/NODELIST.010");
  const testing::Outcome r = Update(now, true);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string day = DayText(DayOfTime(now) - 20);
  EXPECT_EQ(r.err, OldLine(20, 14, "NODELIST.358", day,
                           " (its file's day: its first line gives no year)"));
}

}  // namespace
}  // namespace zvldata
