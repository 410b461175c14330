// The lock beside a replaced directory, as another user finds it: a lock
// file a killed run of root's left is taken as ours is, and the one a run
// makes can be taken by any user, whatever its umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "zvldata/store/replace_lock.h"

namespace zvldata {
namespace {

using zvl::testing::TempDir;

// What the child saw, as its exit status.
enum Seen { kTaken = 0, kNotTaken = 1, kModeWrong = 2, kLeft = 3, kNoUser = 4 };

int InAnotherUsersRun(const std::string& folder) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Root reads any file: the run is nobody's then, in a folder of its own.
    if (::geteuid() == 0 && (::chown(folder.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
                             ::setuid(65534) != 0)) {
      ::_exit(kNoUser);
    }
    ::umask(077);
    Folder opened;
    if (!opened.Open(folder)) ::_exit(kNotTaken);
    using Outcome = ReplaceLock::Outcome;
    {
      ReplaceLock lock;
      if (lock.Take(opened, "data", 0, nullptr) != Outcome::kTaken) ::_exit(kNotTaken);
    }
    if (::access((folder + "/.data.zvldata-lock").c_str(), F_OK) == 0) ::_exit(kLeft);
    ReplaceLock fresh;
    if (fresh.Take(opened, "fresh", 0, nullptr) != Outcome::kTaken) ::_exit(kNotTaken);
    struct stat st {};
    if (::stat((folder + "/.fresh.zvldata-lock").c_str(), &st) != 0 ||
        (st.st_mode & 0777) != 0444) {
      ::_exit(kModeWrong);
    }
    ::_exit(kTaken);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplaceLockTest, AnotherUsersLeftLockFileIsTakenAndOursCanBe) {
  TempDir scratch;
  // Left by a killed run: another user's (root's, under the usual umask)
  // where we are root, our own read-only file where we are not.
  const std::string lockFile = scratch.path() + "/.data.zvldata-lock";
  std::ofstream(lockFile).put('\n');
  ASSERT_EQ(::chmod(lockFile.c_str(), ::geteuid() == 0 ? 0644 : 0444), 0);
  EXPECT_EQ(InAnotherUsersRun(scratch.path()), kTaken);
}

}  // namespace
}  // namespace zvldata
