// What zvldata keeps beside DIR and where root may work: the one grammar of
// the names beside DIR, the rule for a folder another user may write, and
// update refusing a shared NLDIR or giving up on a held lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/tools/update_fixture.h"
#include "zvldata/store/beside_name.h"
#include "zvldata/store/shared_folder.h"

namespace zvldata {
namespace {

using Kind = BesideName::Kind;

// Puts names, stat records and whole update runs through the rules for working next to DIR.
// Formatting and parsing share one table, so each entry in it must survive the trip both ways.
// WhyShared gets stat records filled in by hand, which lets an ordinary user check root's cases
// without changing a real folder's owner. The other two tests run update on scratch folders: one
// needs root, the other holds the lock under the kLock name that the first table spells.
TEST(BesideNames, FormatAndParseAgreeAndOthersAreNotOurs) {
  const struct {
    const char* entry;
    BesideName name;
  } ours[] = {
      {".data.zvldata-new-4711", {"data", Kind::kNew, 4711}},
      {".data.zvldata-old-12", {"data", Kind::kOld, 12}},
      {".NODELIST.358.zvldata-99", {"NODELIST.358", Kind::kTemp, 99}},
      {".data.zvldata-lock", {"data", Kind::kLock, 0}},
      // A name that holds the mark itself: the last mark counts.
      {".a.zvldata-b.zvldata-old-3", {"a.zvldata-b", Kind::kOld, 3}},
  };
  for (const auto& c : ours) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Format(c.name), c.entry);
    const auto parsed = ParseBesideName(c.entry);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->name, c.name.name);
    EXPECT_EQ(parsed->kind, c.name.kind);
    EXPECT_EQ(parsed->pid, c.name.pid);
  }
  // Faults among these: no pid, a pid with a letter in it, pid 0, ten digits (though 1234567890
  // fits a 32-bit int), no leading dot, an empty name before the mark, text after "lock", and an
  // unknown kind.
  for (const char* other : {"data", ".data.zvldata-", ".data.zvldata-new-", ".data.zvldata-new-x1",
                            ".data.zvldata-old-0", ".data.zvldata-1234567890", "data.zvldata-5",
                            "..zvldata-5", ".data.zvldata-lock2", ".data.zvldata-mid-5"}) {
    EXPECT_FALSE(ParseBesideName(other).has_value()) << other;
  }
}

TEST(SharedFolders, RootWorksOnlyWhereNoOtherUserMayWrite) {
  const struct {
    mode_t mode;
    uid_t owner;
    gid_t group;
    uid_t runner;
    FolderUse use;
    const char* why;
  } cases[] = {
      {040755, 0, 0, 0, FolderUse::kBeside, ""},
      {040775, 0, 0, 0, FolderUse::kRead, ""},  // root's own group
      {040775, 0, 100, 0, FolderUse::kBeside, "is writable by the group "},
      {040757, 0, 0, 0, FolderUse::kRead, "is writable by every user"},
      {040755, 1000, 0, 0, FolderUse::kBeside, "belongs to user "},
      {041777, 0, 0, 0, FolderUse::kPassed, ""},  // /tmp, on the way
      // /tmp holding DIR: anyone may make the names the run makes there.
      {041777, 0, 0, 0, FolderUse::kBeside, "is writable by every user"},
      {041777, 0, 0, 0, FolderUse::kRead, "is writable by every user"},
      {041777, 1000, 0, 0, FolderUse::kBeside, "belongs to user "},
      {040777, 1000, 100, 1000, FolderUse::kRead, ""},  // not root's run
  };
  for (const auto& c : cases) {
    struct stat st {};
    st.st_mode = c.mode;
    st.st_uid = c.owner;
    st.st_gid = c.group;
    const std::string why = WhyShared(st, c.runner, c.use);
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.owner) + " " + why);
    if (*c.why == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(why.rfind(c.why, 0), 0u);
    }
  }
}

TEST(SharedFolders, RootsUpdateRefusesASharedNodelistFolderUnlessAccepted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  testing::Folders f;
  f.PutWeeks351And358();
  // chmod sets 0777 whatever the umask is.
  ASSERT_EQ(::chmod(f.nl.c_str(), 0777), 0);
  const auto refused = f.Update();
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "zvldata: " + f.nl +
                             " is writable by every user, and this run is root's: run zvldata "
                             "as that folder's owner (from that user's crontab, or the service's "
                             "User=), or pass --allow-shared-folder to accept it\n"
                             "zvldata: nothing written to " +
                             f.dir + "\n");
  EXPECT_FALSE(std::filesystem::exists(f.dir));
  EXPECT_EQ(f.Update({"--allow-shared-folder"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(f.dir + "/STATE.DAT"));
}

TEST(SharedFolders, AnUpdateThatFindsDirCurrentGivesUpOnAHeldLock) {
  testing::Folders f;
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update().status, 0);
  const std::string lockPath = f.scratch.path() + "/.data.zvldata-lock";
  const int lock = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
  // A failed open gives -1, which flock refuses too, so this check covers both calls.
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  // In process: this process holds the lock through another open file.
  const auto busy = f.Update({"--wait", "0"});
  ::close(lock);
  EXPECT_EQ(busy.status, 75) << busy.err;
  EXPECT_NE(
      busy.err.find(" still holds its lock " + lockPath + " after 0 seconds; try again later"),
      std::string::npos)
      << busy.err;
  // Closing the descriptor released the lock, so the same update goes through.
  EXPECT_EQ(f.Update().status, 0);
}

}  // namespace
}  // namespace zvldata
