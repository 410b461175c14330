// When the stamp may call the directory current: only when NLDIR holds the
// very files the directory was made from, however a file was replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

using testing::Folders;
using testing::ImportOf;
using testing::kWeek1;
using testing::ListOfDay;
using testing::ReadDir;

testing::ProgramRan Update(const Folders& f) {
  return testing::RunZvldataProgram({{"update", "--quiet", f.nl, f.dir}});
}

// Writes `bytes` over the file in place (its inode kept) and gives it back
// its old modification time, as `cp -p` onto an existing file does.
void RewriteKeepingTime(const std::string& path, const std::string& bytes) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
}

// The network's corrected list, of the same size, copied over the old one
// with its time kept: the directory is made again from it.
TEST(ZvldataUpdateStamp, ListRewrittenInPlaceWithItsTimeIsRead) {
  Folders f;
  f.Put("NODELIST.351", ListOfDay(351, kWeek1));
  ASSERT_EQ(Update(f).status, kExitOk);

  std::vector<std::string> corrected = kWeek1;
  corrected[2] = ",7,Lantern,Tacoma_WA,Floyd_Gox,1-253-555-0104,9600";  // one letter
  const std::string fixed = ListOfDay(351, corrected);
  ASSERT_EQ(fixed.size(), ListOfDay(351, kWeek1).size());
  RewriteKeepingTime(f.nl + "/NODELIST.351", fixed);

  const testing::ProgramRan r = Update(f);
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(ReadDir(f.dir), ImportOf(fixed));
}

}  // namespace
}  // namespace zvldata
