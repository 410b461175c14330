// Root's runs against a BBS user who may change DIR, the folder that
// holds it, or NLDIR: DIR's files swapped for links, FIFOs and devices,
// a stamp naming a file outside NLDIR, a lock, leftovers or DIR itself
// planted in a sticky folder, a link into a file of root's group. Each
// through the real program, with a deadline, so a run that would hang
// fails instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/asan.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/fault_shim_env.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using zvl::testing::ReadFileBytes;

constexpr uid_t kNobody = 65534;
constexpr const char* kSecret = "root:$6$secret-hash:20228:0:99999:7:::\n";

std::string RefusalOf(const std::string& folder, const std::string& why) {
  return folder + " " + why +
         ", and this run is root's: run zvldata as that folder's owner (from that user's "
         "crontab, or the service's User=), or pass --allow-shared-folder to accept it";
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A scratch folder of root's that others may pass through, a file of
// root's no one else may read, and DIR built there.
struct RootsScratch {
  zvl::testing::TempDir scratch;
  std::string root = fs::canonical(scratch.path()).string();
  std::string secret = root + "/secret";
  std::string csv = root + "/nodes.csv";
  RootsScratch() {
    ::chmod(root.c_str(), 0755);
    scratch.Write("secret", kSecret);
    ::chmod(secret.c_str(), 0600);
    scratch.Write("nodes.csv", testing::kFixtureCsv);
  }
  // A directory of the fixture's records at `dir`, given to `owner`.
  void Built(const std::string& dir, uid_t owner) const {
    ASSERT_EQ(testing::RunZvldataProgram({{"build", "--allow-shared-folder", csv, dir}}).status, 0);
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      ASSERT_EQ(::lchown(e.path().c_str(), owner, owner), 0);
    }
    ASSERT_EQ(::chown(dir.c_str(), owner, owner), 0);
  }
};

testing::ProgramRan Zvl(const std::vector<std::string>& args) {
  // A run that reads /dev/zero, or a FIFO, must fail in time and in memory.
  // The sanitizer maps terabytes of shadow at start: no address-space bound
  // there, and the time bound still holds.
#ifdef ZVL_ASAN
  constexpr rlim_t kMemory = 0;
#else
  constexpr rlim_t kMemory = rlim_t{1} << 30;
#endif
  return testing::RunZvldataProgram({.args = args, .memory = kMemory, .timeoutSeconds = 60});
}

// Item: every command that reads DIR, as root, refuses a DIR another user
// owns, and with the sysop's consent never follows what they put there.
TEST(ZvldataHostileNeighbours, RootReadsNoDirAnotherUserMayChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  const RootsScratch t;
  const std::string dir = t.root + "/data", out = t.root + "/web";
  t.Built(dir, kNobody);
  const std::string refusal = RefusalOf(dir, "belongs to user nobody");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"check", dir}, refusal + "; nothing read from " + dir + "\n"},
      {{"dump", dir}, refusal + "; nothing read from " + dir + "\n"},
      {{"html", dir, out}, refusal + "; nothing changed in " + out + "\n"},
      {{"build", t.csv, dir}, refusal + "; nothing changed in " + dir + "\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args[0]);
    const testing::ProgramRan ran = Zvl(c.args);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "zvldata: " + c.err);
    EXPECT_EQ(ran.out, "");
  }
  EXPECT_FALSE(fs::exists(out));

  // Accepted, what they put at STATE.DAT is named and never read.
  const std::string state = dir + "/STATE.DAT";
  const struct {
    const char* what;
    std::function<void()> plant;
    const char* why;
  } planted[] = {
      {"a link to root's file", [&] { fs::create_symlink(t.secret, state); },
       "a symbolic link: not read"},
      {"a FIFO", [&] { ::mkfifo(state.c_str(), 0666); }, "not a regular file: not read"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", state); },
       "a symbolic link: not read"},
  };
  for (const auto& p : planted) {
    SCOPED_TRACE(p.what);
    fs::remove(state);
    p.plant();
    const testing::ProgramRan check = Zvl({"check", "--allow-shared-folder", dir});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("error: STATE.DAT: " + std::string(p.why) +
                             "; the State list will show no data\n"),
              std::string::npos)
        << check.out;
    const testing::ProgramRan dump = Zvl({"dump", "--allow-shared-folder", dir});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.err, "zvldata: " + state + ": " + p.why + "\n");
    const testing::ProgramRan html = Zvl({"html", "--allow-shared-folder", dir, out});
    EXPECT_EQ(html.status, 1);
    EXPECT_EQ(html.err, "zvldata: " + state + ": " + p.why + "; nothing changed in " + out + "\n");
    for (const auto* ran : {&check, &dump, &html}) {
      EXPECT_EQ((ran->out + ran->err).find("secret-hash"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(out));
  }
}

// Item: a data file is read no further than a directory can hold: a
// sparse STATE.DAT of 8 GB costs no memory, and check gives its count.
TEST(ZvldataHostileNeighbours, ADataFileIsReadNoFurtherThanAListHolds) {
  zvl::testing::TempDir scratch;
  const std::string dir = scratch.path() + "/data", out = scratch.path() + "/web";
  scratch.Write("nodes.csv", testing::kFixtureCsv);
  ASSERT_EQ(Zvl({"build", scratch.path() + "/nodes.csv", dir}).status, 0);
  const off_t huge = off_t{8} << 30;  // 8 GB of nothing: 68,174,084 records and 8 bytes
  ASSERT_EQ(::truncate((dir + "/STATE.DAT").c_str(), huge), 0);
  const std::string size = std::to_string(huge);
  const testing::ProgramRan check = Zvl({"check", dir});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("error: STATE.DAT: " + size +
                           " bytes is not a whole number of 126-byte records: the door reads "
                           "68174084 records and skips the 8 bytes over\n"
                           "error: STATE.DAT: 68174084 records; a list holds at most 5000\n"),
            std::string::npos)
      << check.out;
  const std::string tooLarge =
      dir + "/STATE.DAT: " + size + " bytes, more than a list of 5000 records holds: not read";
  const testing::ProgramRan dump = Zvl({"dump", dir});
  EXPECT_EQ(dump.status, 1);
  EXPECT_EQ(dump.err, "zvldata: " + tooLarge + "\n");
  const testing::ProgramRan html = Zvl({"html", dir, out});
  EXPECT_EQ(html.status, 1);
  EXPECT_EQ(html.err, "zvldata: " + tooLarge + "; nothing changed in " + out + "\n");
#ifndef ZVL_ASAN  // the sanitizer's own memory alone passes the bound
  for (const auto* ran : {&check, &dump, &html}) EXPECT_LT(ran->peakKb, 64 * 1024);
#endif
}

// Item: DIR of another user's inside root's own folder is refused by
// every command that writes it, before its stamp is read.
TEST(ZvldataHostileNeighbours, RootWritesNoDirAnotherUserOwns) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  testing::Folders f;
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update().status, 0);
  for (const auto& e : fs::recursive_directory_iterator(f.dir)) {
    ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chown(f.dir.c_str(), kNobody, kNobody), 0);
  // A FIFO where the stamp is: read before the checks, it would be found.
  fs::remove(f.dir + "/" + std::string(kStampName));
  ASSERT_EQ(::mkfifo((f.dir + "/" + std::string(kStampName)).c_str(), 0666), 0);
  f.scratch.Write("nodes.csv", testing::kFixtureCsv);
  const std::string refusal = RefusalOf(f.dir, "belongs to user nobody");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"update", f.nl, f.dir}, refusal + "\nzvldata: nothing written to " + f.dir + "\n"},
      {{"build", f.scratch.path() + "/nodes.csv", f.dir},
       refusal + "; nothing changed in " + f.dir + "\n"},
      {{"import", f.nl + "/NODELIST.351", f.dir}, refusal + "; nothing changed in " + f.dir + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const testing::ProgramRan ran = Zvl(c.args);
    EXPECT_EQ(ran.status, 1);
    // Said last: import reads its list first, as it does for any DIR.
    EXPECT_TRUE(ran.err.ends_with("zvldata: " + c.err)) << ran.err;
    struct stat st {};
    ASSERT_EQ(::stat(f.dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
  }
}

// Item: a stamp may name the list an earlier run kept, which update then
// removes from NLDIR: a name there, never a path out of it.
TEST(ZvldataHostileNeighbours, AStampNamingAFileOutsideNldirRemovesNothing) {
  testing::Folders f;
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update().status, 0);
  f.scratch.Write("victim", "not the mailer's\n");
  const std::string victim = f.scratch.path() + "/victim";
  struct stat st {};
  ASSERT_EQ(::stat(victim.c_str(), &st), 0);
  // The stamp with its kept list's line naming ../victim, as the file's
  // status gives it, and one input line less, so DIR is not current.
  const std::string stampPath = f.dir + "/" + std::string(kStampName);
  std::istringstream lines(ReadFileBytes(stampPath));
  std::string stamp;
  bool dropped = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("kept ", 0) == 0) {
      line = "kept ../victim " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
             std::to_string(st.st_size) + " " +
             std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL +
                            st.st_mtim.tv_nsec);
    }
    if (line.rfind("input file ", 0) == 0 && !dropped) {
      dropped = true;
      continue;
    }
    stamp += line + "\n";
  }
  ASSERT_NE(stamp.find("kept ../victim "), std::string::npos) << stamp;
  ASSERT_TRUE(dropped);
  fs::remove(stampPath);
  std::ofstream(stampPath) << stamp;
  const testing::ProgramRan ran = Zvl({"update", "--quiet", f.nl, f.dir});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ReadFileBytes(victim), "not the mailer's\n");
}

// Item: the new generation stays root's (0700) while its files are
// written, and the web view after the write is what was written, not
// what DIR's owner put there since.
TEST(ZvldataHostileNeighbours,
     TheNewGenerationIsGivenAwayOnlyOnceWrittenAndTheViewIsWhatWasWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a directory of another user's";
  const RootsScratch t;
  const std::string dir = t.root + "/data", out = t.root + "/web";
  t.Built(dir, kNobody);
  const std::string seen = t.root + "/seen";
  // As the run opens its first file in its new folder: who owns that
  // folder, and its mode.
  const testing::ProgramRan staged = testing::RunZvldataProgram(
      {{"build", "--allow-shared-folder", t.csv, dir},
       testing::FaultShimEnv(
           t.root + "/.data.zvldata-new-",
           {.call = "open",
            .at = 2,
            .run = "stat -c %u:%a " + t.root + "/.data.zvldata-new-* > " + seen})});
  EXPECT_EQ(staged.status, 0) << staged.err;
  EXPECT_EQ(ReadFileBytes(seen), "0:700\n");
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);  // given, once it is DIR
  EXPECT_EQ(st.st_mode & 07777, 0755u);

  // DIR's owner swaps STATE.DAT as the view is made.
  const std::string fake(126, 'Q');
  const testing::ProgramRan viewed = testing::RunZvldataProgram(
      {{"build", "--allow-shared-folder", "--html", out, t.csv, dir},
       testing::FaultShimEnv(
           dir + "/STATE.DAT",
           {.call = "open", .at = 1, .run = "printf '" + fake + "' > " + dir + "/STATE.DAT"})});
  EXPECT_EQ(viewed.status, 0) << viewed.err;
  const std::string page = ReadFileBytes(out + "/index.html");
  EXPECT_NE(page.find("Copper Lantern"), std::string::npos);
  EXPECT_EQ(page.find("QQQQQQQQQQ"), std::string::npos);
}

// Another user's process, holding a lock on `path` (a lock file of its
// own, made when missing, or a folder it may read) until the destructor
// ends it.
class LockHeldByNobody {
 public:
  explicit LockHeldByNobody(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const bool folder = fs::is_directory(path);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? 0 : O_CREAT), 0444);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      (void)::write(ready[1], "x", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    held_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~LockHeldByNobody() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LockHeldByNobody(const LockHeldByNobody&) = delete;
  LockHeldByNobody& operator=(const LockHeldByNobody&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// Item: a sticky folder others may write (/tmp) holds no DIR of root's
// runs unless the sysop accepts it; then another user's lock, leftovers
// or DIR, planted there, never stop root's run, flood what it says, or
// come to own what it wrote.
TEST(ZvldataHostileNeighbours, InAStickyFolderAnotherUsersNamesNeverStopRootsRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse, and it needs another user";
  const RootsScratch t;
  const std::string sticky = t.root + "/tmp", dir = sticky + "/data";
  fs::create_directory(sticky);
  ::chmod(sticky.c_str(), 01777);
  const testing::ProgramRan refused = Zvl({"build", t.csv, dir});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "zvldata: " + RefusalOf(sticky, "is writable by every user") +
                             "; nothing changed in " + dir + "\n");
  EXPECT_FALSE(fs::exists(dir));
  const std::vector<std::string> build = {"build", "--allow-shared-folder", "--wait", "1", t.csv,
                                          dir};

  // DIR made by another user just as the first run's lock appears.
  const testing::ProgramRan first = testing::RunZvldataProgram(
      {build,
       testing::FaultShimEnv(
           sticky + "/.data.zvldata-lock",
           {.call = "open", .at = 1, .run = "mkdir " + dir + " && chown 65534:65534 " + dir})});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.err, "zvldata: " + dir +
                           ": a folder of user nobody took its name while this run was about to "
                           "write it; it is left to them; nothing changed in " +
                           dir + "\n");
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove(dir);

  // Their folder at the very name this run makes its new directory by.
  const testing::ProgramRan planted = testing::RunZvldataProgram(
      {build, testing::FaultShimEnv(sticky + "/.data.zvldata-lock",
                                    {.call = "open",
                                     .at = 1,
                                     .run = "mkdir " + sticky +
                                            "/.data.zvldata-new-$PPID && chown "
                                            "65534:65534 " +
                                            sticky + "/.data.zvldata-new-$PPID"})});
  EXPECT_EQ(planted.status, 0) << planted.err;
  EXPECT_NE(
      planted.err.find(" of user nobody had this run's name for its new directory: removed\n"),
      std::string::npos)
      << planted.err;
  EXPECT_TRUE(fs::exists(dir + "/STATE.DAT"));
  fs::remove_all(dir);

  // Their lock, held; and twenty thousand leftovers of theirs.
  const std::string lock = sticky + "/.data.zvldata-lock";
  const LockHeldByNobody holder(lock);
  ASSERT_TRUE(holder.held());
  for (int pid = 1; pid <= 20000; ++pid) {
    const std::string left = sticky + "/.data.zvldata-new-" + std::to_string(pid);
    ASSERT_EQ(::mkdir(left.c_str(), 0755), 0);
    ASSERT_EQ(::chown(left.c_str(), kNobody, kNobody), 0);
  }
  const testing::ProgramRan ran = Zvl(build);
  EXPECT_EQ(ran.status, 0) << ran.err.substr(0, 2000);
  EXPECT_EQ(ran.err.find("zvldata: warning: " + dir + ": its lock " + lock +
                         " was a file of user nobody, not a lock of root's runs: removed, and "
                         "this run's own taken\n"),
            0u)
      << ran.err.substr(0, 2000);
  EXPECT_NE(ran.err.find("zvldata: warning: " + dir +
                         ": 19995 more names beside it were left by runs of other users, and "
                         "are not this run's to use; remove them as those users\n"),
            std::string::npos)
      << ran.err.substr(0, 2000);
  // One more when the run's own pid is among theirs: that one is removed.
  EXPECT_LE(Lines(ran.err), 8u) << ran.err.substr(0, 2000);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_TRUE(fs::exists(dir + "/STATE.DAT"));
  EXPECT_TRUE(fs::exists(sticky + "/.data.zvldata-new-20000"));
}

// Item: NLDIR's owner could read a file by the owner's own groups, not the
// folder's: a folder of the BBS user's given to root's group does not let
// them read a list of root's group.
TEST(ZvldataHostileNeighbours, NldirsOwnerReadsByTheirOwnGroups) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder of another user's";
  testing::Folders f;
  const std::string roots = f.scratch.path() + "/NODELIST.351";
  f.scratch.Write("NODELIST.351", testing::ListOfDay(351, testing::kWeek1));
  ASSERT_EQ(::chmod(roots.c_str(), 0640), 0);  // root:root, the BBS user may not read it
  fs::create_symlink(roots, f.nl + "/NODELIST.351");
  ASSERT_EQ(::chown(f.nl.c_str(), kNobody, 0), 0);
  const testing::ProgramRan ran = Zvl({"update", "--allow-shared-folder", f.nl, f.dir});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find(f.nl +
                         "/NODELIST.351 (0 minutes old): a file of root with mode 0640, "
                         "which " +
                         f.nl + "'s owner nobody could not read: not read"),
            std::string::npos)
      << ran.err;
  EXPECT_FALSE(fs::exists(f.dir));
}

// Any user who may read NLDIR may hold it, as one update holds it against
// another: root's update waits for none of theirs.
TEST(ZvldataHostileNeighbours, AnotherUserHoldingNldirNeverHoldsRootsUpdate) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a process of another user's";
  testing::Folders f;
  ::chmod(f.scratch.path().c_str(), 0755);
  f.PutWeeks351And358();
  const LockHeldByNobody holder(f.nl);
  ASSERT_TRUE(holder.held());
  const testing::ProgramRan ran = Zvl({"update", "--quiet", "--wait", "5", f.nl, f.dir});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.err.find("zvldata: warning: " + f.nl + " is held by process "), std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find(" of user nobody, not by an update of root's: this update goes on "
                         "without waiting for it\n"),
            std::string::npos)
      << ran.err;
  EXPECT_TRUE(fs::exists(f.dir + "/STATE.DAT"));
}

}  // namespace
}  // namespace zvldata
