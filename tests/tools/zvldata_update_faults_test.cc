// The list update keeps in the mailer's folder, with each of its file
// calls failing in turn and the process killed at each in turn: the folder
// holds no list or the whole list, the message is true, and the next run
// leaves the same entries as a clean run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/commands/update_command.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

using testing::DiffOf;
using testing::Folders;
using testing::ListOfDay;
using testing::ReadDir;
using zvl::testing::ReadFileBytes;

// Counts the calls; the one numbered `failAt` fails with `error`, and
// before the one numbered `killAt` the process is killed.
struct FaultyCalls : NewFileCalls {
  int count = 0;
  int failAt = 0;
  int killAt = 0;
  int error = EIO;
  bool Fault() {
    ++count;
    if (count == killAt) ::raise(SIGKILL);
    if (count != failAt) return false;
    errno = error;
    return true;
  }
  int Open(const char* path, int flags, mode_t mode) override {
    return Fault() ? -1 : NewFileCalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* bytes, size_t size) override {
    return Fault() ? -1 : NewFileCalls::Write(fd, bytes, size);
  }
  int Fsync(int fd) override { return Fault() ? -1 : NewFileCalls::Fsync(fd); }
  int Link(const char* from, const char* to) override {
    return Fault() ? -1 : NewFileCalls::Link(from, to);
  }
  int Unlink(const char* path) override { return Fault() ? -1 : NewFileCalls::Unlink(path); }
};

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kList351 = ListOfDay(351, testing::kWeek1);
const std::string kList358 = ListOfDay(358, testing::Week2());

struct Week : Folders {
  Week() {
    Put("NODELIST.351", kList351);
    Put("NODEDIFF.358", DiffOf(kList351, kList358));
  }
  int Run(FaultyCalls* calls, std::string* err = nullptr) const {
    UpdateOptions options;
    options.nlDir = nl;
    options.dir = dir;
    options.newFileCalls = calls;
    std::ostringstream o, e;
    const int status = RunUpdate(options, o, e);
    if (err != nullptr) *err = e.str();
    return status;
  }
};

// What a clean run leaves, and how many calls it makes.
struct Clean {
  std::vector<std::string> nlEntries;
  std::map<std::string, std::string> dirFiles;
  int calls = 0;
};

const Clean& CleanRun() {
  static const Clean clean = [] {
    Week w;
    FaultyCalls counting;
    EXPECT_EQ(w.Run(&counting), kExitOk);
    return Clean{Entries(w.nl), ReadDir(w.dir), counting.count};
  }();
  return clean;
}

// EPERM and EOPNOTSUPP are also how a file system without hard links
// refuses the link: the list is kept by a rename then.
TEST(ZvldataUpdateFaults, EachCallFailingInTurn) {
  const Clean& clean = CleanRun();
  ASSERT_GE(clean.calls, 4);  // open, write, fsync, link at least
  for (const int error : {EIO, EPERM, EOPNOTSUPP}) {
    for (int k = 1; k <= clean.calls; ++k) {
      SCOPED_TRACE("call " + std::to_string(k) + " fails: " + std::strerror(error));
      Week w;
      FaultyCalls calls;
      calls.failAt = k;
      calls.error = error;
      std::string err;
      const int status = w.Run(&calls, &err);
      if (status == kExitOk) {
        // Only the last unlink of the temporary name may fail unseen; the
        // next run removes what it left.
        EXPECT_EQ(ReadFileBytes(w.nl + "/NODELIST.358"), kList358);
        EXPECT_EQ(ReadDir(w.dir), clean.dirFiles);
      } else {
        EXPECT_NE(err.find(std::strerror(error)), std::string::npos) << err;
        // The list the sysop will look for, never the hidden temporary name.
        EXPECT_NE(err.find(w.nl + "/NODELIST.358: "), std::string::npos) << err;
        EXPECT_EQ(err.find(".zvldata-"), std::string::npos) << err;
        EXPECT_NE(err.find("nothing written to " + w.dir + "\n"), std::string::npos) << err;
        EXPECT_EQ(Entries(w.nl), (std::vector<std::string>{"NODEDIFF.358", "NODELIST.351"}));
        EXPECT_FALSE(std::filesystem::exists(w.dir));
      }
      ASSERT_EQ(w.Run(nullptr, &err), kExitOk) << err;
      EXPECT_EQ(Entries(w.nl), clean.nlEntries);
      EXPECT_EQ(ReadDir(w.dir), clean.dirFiles);
    }
  }
}

TEST(ZvldataUpdateFaults, KilledAtEachCallInTurn) {
  const Clean& clean = CleanRun();
  for (int k = 1; k <= clean.calls; ++k) {
    SCOPED_TRACE("killed before call " + std::to_string(k));
    Week w;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultyCalls calls;
      calls.killAt = k;
      w.Run(&calls);
      ::_exit(0);
    }
    int wait = 0;
    ASSERT_EQ(::waitpid(child, &wait, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wait) && WTERMSIG(wait) == SIGKILL);
    // No list, or the whole list; DIR is written only after it.
    const std::string path = w.nl + "/NODELIST.358";
    if (std::filesystem::exists(path)) {
      EXPECT_EQ(ReadFileBytes(path), kList358);
    }
    EXPECT_FALSE(std::filesystem::exists(w.dir));
    std::string err;
    ASSERT_EQ(w.Run(nullptr, &err), kExitOk) << err;
    EXPECT_EQ(Entries(w.nl), clean.nlEntries);
    EXPECT_EQ(ReadDir(w.dir), clean.dirFiles);
  }
}

}  // namespace
}  // namespace zvldata
