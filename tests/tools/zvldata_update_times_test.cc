// zvldata update reads NLDIR newest first by the files' times: a file dated
// ahead of now (the network's, or the list an earlier run kept while the
// clock was ahead) must not outrank the files that come after it, and a
// diff that came before its late list must still be applied to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

using testing::DiffOf;
using testing::Folders;
using testing::ImportOf;
using testing::kWeek1;
using testing::ListOfDay;
using testing::ReadDir;

// Sets a file's modification time to `hours` from now.
void DateFile(const std::string& path, int hours) {
  timespec times[2]{};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec += static_cast<time_t>(hours) * 60 * 60;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Sets a file's modification time to `at`, to the nanosecond.
void DateFileAt(const std::string& path, timespec at) {
  const timespec times[2] = {at, at};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

testing::ProgramRan Update(const Folders& f) {
  return testing::RunZvldataProgram({{"update", f.nl, f.dir}});
}

// A month ahead: the list a run kept while the clock was wrong, or a file
// copied from a machine whose clock was; a week later the network's
// nodediff arrives with the right time, and the list after it too.
TEST(ZvldataUpdateTimes, FileDatedAheadDoesNotHoldBackLaterWeeks) {
  Folders f;
  const std::string list351 = ListOfDay(351, kWeek1);
  f.Put("NODELIST.351", list351);
  DateFile(f.nl + "/NODELIST.351", 30 * 24);
  ASSERT_EQ(Update(f).status, kExitOk);

  const std::string list358 = ListOfDay(358, testing::Week2());
  f.Put("NODEDIFF.358", DiffOf(list351, list358));
  const testing::ProgramRan week = Update(f);
  EXPECT_EQ(week.status, kExitOk) << week.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list358)) << week.out << week.err;
  // The sysop hears which file has the wrong time, and what to do.
  EXPECT_NE(week.err.find("NODELIST.351 is dated"), std::string::npos) << week.err;

  const std::string list365 = ListOfDay(365, testing::Week3());
  f.Put("NODELIST.365", list365);
  const testing::ProgramRan next = Update(f);
  EXPECT_EQ(next.status, kExitOk) << next.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list365)) << next.out << next.err;
}

// The network's list of day 358 comes a day late, after the diff that
// makes day 365's of it: the directory holds day 365, and the next week's
// diff, made for day 365, applies.
TEST(ZvldataUpdateTimes, DiffThatCameBeforeItsListIsApplied) {
  Folders f;
  const std::string list351 = ListOfDay(351, kWeek1);
  f.Put("NODELIST.351", list351);
  DateFile(f.nl + "/NODELIST.351", -8 * 24);
  ASSERT_EQ(Update(f).status, kExitOk);

  const std::string list358 = ListOfDay(358, testing::Week2());
  const std::string list365 = ListOfDay(365, testing::Week3());
  f.Put("NODEDIFF.365", DiffOf(list358, list365));
  DateFile(f.nl + "/NODEDIFF.365", -2);
  const testing::ProgramRan early = Update(f);
  EXPECT_EQ(early.status, kExitOk) << early.err;  // passed over: its list is not there yet
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list351));

  f.Put("NODELIST.358", list358);
  DateFile(f.nl + "/NODELIST.358", -1);
  const testing::ProgramRan late = Update(f);
  EXPECT_EQ(late.status, kExitOk) << late.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list365)) << late.out << late.err;

  std::vector<std::string> week4 = testing::Week3();
  week4.push_back(",2,Portland_Two,Portland_OR,Nell_Orv,1-503-555-0112,9600");
  const std::string list007 = ListOfDay(7, week4);
  f.Put("NODEDIFF.007", DiffOf(list365, list007));
  const testing::ProgramRan next = Update(f);
  EXPECT_EQ(next.status, kExitOk) << next.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(list007)) << next.out << next.err;
  EXPECT_EQ(next.err.find("passed over"), std::string::npos) << next.err;
}

// A diff that came before its list is looked for a week back from the
// list's time: one exactly a week older still chains, one older yet is
// another week's and is not read.
TEST(ZvldataUpdateTimes, AnEarlyDiffIsReadUpToAWeekBeforeItsList) {
  const std::string list358 = ListOfDay(358, testing::Week2());
  const std::string list365 = ListOfDay(365, testing::Week3());
  constexpr long long kWeek = 7LL * 24 * 60 * 60 * 1'000'000'000;
  for (const auto& [before, applied] : {std::pair{kWeek, true}, std::pair{kWeek + 1, false}}) {
    SCOPED_TRACE(std::to_string(before) + " ns before the list");
    Folders f;
    f.Put("NODELIST.358", list358);
    f.Put("NODEDIFF.365", DiffOf(list358, list365));
    timespec listTime{};
    ::clock_gettime(CLOCK_REALTIME, &listTime);
    listTime.tv_sec -= 60 * 60;
    listTime.tv_nsec = 500'000'000;
    DateFileAt(f.nl + "/NODELIST.358", listTime);
    const long long diffTime =
        listTime.tv_sec * 1'000'000'000LL + listTime.tv_nsec - static_cast<long long>(before);
    DateFileAt(f.nl + "/NODEDIFF.365", {static_cast<time_t>(diffTime / 1'000'000'000),
                                        static_cast<long>(diffTime % 1'000'000'000)});
    const testing::ProgramRan ran = Update(f);
    EXPECT_EQ(ran.status, kExitOk) << ran.err;
    EXPECT_EQ(ReadDir(f.dir), ImportOf(applied ? list365 : list358)) << ran.out << ran.err;
  }
}

}  // namespace
}  // namespace zvldata
