// zvldata update with a wrong clock: a file dated ahead of now, whether
// the network's or the list an earlier run kept while the clock was ahead,
// must not outrank the files that come after it.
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

// Sets a file's modification time to `days` from now.
void DateFile(const std::string& path, int days) {
  timespec times[2]{};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec += static_cast<time_t>(days) * 24 * 60 * 60;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

testing::ProgramRan Update(const Folders& f) {
  return testing::RunZvldataProgram({{"update", f.nl, f.dir}});
}

// A month ahead: the list a run kept while the clock was wrong, or a file
// copied from a machine whose clock was; a week later the network's
// nodediff arrives with the right time, and the list after it too.
TEST(ZvldataUpdateClock, FileDatedAheadDoesNotHoldBackLaterWeeks) {
  Folders f;
  const std::string list351 = ListOfDay(351, kWeek1);
  f.Put("NODELIST.351", list351);
  DateFile(f.nl + "/NODELIST.351", 30);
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

}  // namespace
}  // namespace zvldata
