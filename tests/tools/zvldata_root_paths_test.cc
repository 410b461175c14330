// Root's run and folders another user may write: a link on the way to DIR
// must not carry the run into a folder of root's that passes the
// shared-folder check only because it is root's, and a folder of that
// user's put in the place of one of root's leftovers, at the moment
// between the look and the use, is neither used nor removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using zvl::testing::ReadFileBytes;

constexpr uid_t kNobody = 65534;

// A folder of root's, 0700, holding a file named as a data file.
void MakeRootsFolder(const std::string& path) {
  fs::create_directories(path);
  ::chmod(path.c_str(), 0700);
  std::ofstream(path + "/STATE.DAT") << "root's\n";
}

std::string RefusalOf(const std::string& folder, const std::string& why) {
  return folder + " " + why +
         ", and this run is root's: run zvldata as that folder's owner (from that user's "
         "crontab, or the service's User=), or pass --allow-shared-folder to accept it";
}

TEST(ZvldataRootPaths, ALinkInAFolderAnotherUserMayWriteIsRefusedBeforeItIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  zvl::testing::TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  ::chmod(root.c_str(), 0755);
  scratch.Write("in.csv", testing::kFixtureCsv);
  scratch.Write("NODELIST", testing::MakeNodelist({"Zone,2,Z,Z,Z,-Unpublished-,300"}));
  const std::string csv = root + "/in.csv", list = root + "/NODELIST";
  const std::string roots = root + "/roots";
  MakeRootsFolder(roots + "/inner");
  // The BBS user's own folder, and a sticky one everyone may write (/tmp).
  const std::string bbs = root + "/bbs", sticky = root + "/tmp";
  fs::create_directory(bbs);
  ASSERT_EQ(::chown(bbs.c_str(), kNobody, kNobody), 0);
  fs::create_directory(sticky);
  ::chmod(sticky.c_str(), 01777);
  auto link = [](const std::string& to, const std::string& at) {
    fs::create_symlink(to, at);
    ::lchown(at.c_str(), kNobody, kNobody);
  };
  link(roots + "/inner", bbs + "/data");
  link(roots, bbs + "/up");
  link(roots + "/inner", sticky + "/data");
  // Not a link but a folder of the BBS user's in the sticky folder: its
  // owner may still swap it for one. The sticky folder itself is refused
  // first: no folder in it is root's to write.
  fs::create_directory(sticky + "/theirs");
  ASSERT_EQ(::chown((sticky + "/theirs").c_str(), kNobody, kNobody), 0);
  const struct {
    std::string dir;
    std::string refusal;
  } cases[] = {
      {bbs + "/data", RefusalOf(bbs, "belongs to user nobody")},
      {bbs + "/up/inner", RefusalOf(bbs, "belongs to user nobody")},
      {sticky + "/data", RefusalOf(sticky + "/data", "belongs to user nobody")},
      {sticky + "/theirs", RefusalOf(sticky, "is writable by every user")},
      // Through a link of root's to the BBS user's folder: the folder counts.
      {root + "/own/data", RefusalOf(bbs, "belongs to user nobody")},
  };
  fs::create_symlink(bbs, root + "/own");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    for (const std::string& input : {csv, list}) {
      const std::string command = input == csv ? "build" : "import";
      const testing::ProgramRan ran = testing::RunZvldataProgram({{command, input, c.dir}});
      EXPECT_EQ(ran.status, 1);
      EXPECT_EQ(ran.err, "zvldata: " + c.refusal + "; nothing changed in " + c.dir + "\n");
      EXPECT_EQ(ReadFileBytes(roots + "/inner/STATE.DAT"), "root's\n");
      EXPECT_EQ(std::distance(fs::directory_iterator(roots), fs::directory_iterator()), 1);
      EXPECT_TRUE(fs::is_empty(sticky + "/theirs"));
    }
  }
  // A link of root's in root's own folders is followed as before.
  fs::create_symlink(roots + "/inner", root + "/mine");
  const testing::ProgramRan mine = testing::RunZvldataProgram({{"build", csv, root + "/mine"}});
  EXPECT_EQ(mine.status, 0) << mine.err;
  EXPECT_NE(ReadFileBytes(roots + "/inner/STATE.DAT"), "root's\n");
}

TEST(ZvldataRootPaths, RootReadsAndWritesFilesOnlyThroughFoldersNoOtherUserMayWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  zvl::testing::TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  ::chmod(root.c_str(), 0755);
  const std::string list = testing::MakeNodelist({"Zone,2,Z,Z,Z,-Unpublished-,300"});
  scratch.Write("NODELIST.351", list);
  scratch.Write("NODEDIFF.358", list);  // refused before it is read
  const std::string secret = root + "/secret", roots = root + "/roots", bbs = root + "/bbs";
  scratch.Write("secret", "root:$6$hash:20228:0:99999:7:::\n");
  ::chmod(secret.c_str(), 0600);
  MakeRootsFolder(roots);
  fs::create_directory(bbs);
  ASSERT_EQ(::chown(bbs.c_str(), kNobody, kNobody), 0);
  // The BBS user's links: to a file of root's, and to a folder of root's.
  for (const char* name : {"in.csv", "NODELIST.351", "NODEDIFF.358"}) {
    fs::create_symlink(secret, bbs + "/" + name);
  }
  fs::create_symlink(roots, bbs + "/out");
  const std::string why = RefusalOf(bbs, "belongs to user nobody");
  const std::string dir = root + "/data";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"build", bbs + "/in.csv", dir}, why + "; nothing changed in " + dir + "\n"},
      {{"import", bbs + "/NODELIST.351", dir}, why + "\nzvldata: nothing written to " + dir + "\n"},
      {{"import", "--csv", bbs + "/NODELIST.351"}, why + "\nzvldata: nothing written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const testing::ProgramRan ran = testing::RunZvldataProgram({c.args});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "zvldata: " + c.err);
    EXPECT_FALSE(fs::exists(dir));
  }
  // apply-diff takes no --allow-shared-folder: the remedy is the owner's run.
  const std::string own = root + "/NODELIST.351", diff = root + "/NODEDIFF.358";
  const std::string bare = why.substr(0, why.find(", or pass"));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"apply-diff", bbs + "/NODELIST.351", diff, root + "/NODELIST.358"},
           {"apply-diff", own, bbs + "/NODEDIFF.358", root + "/NODELIST.358"},
           {"apply-diff", own, diff, bbs + "/out/STATE.DAT"}}) {
    SCOPED_TRACE(args[1] + " " + args[2] + " " + args[3]);
    const testing::ProgramRan ran = testing::RunZvldataProgram({args});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "zvldata: " + bare + "\nzvldata: nothing written to " + args[3] + "\n");
    EXPECT_EQ(ReadFileBytes(roots + "/STATE.DAT"), "root's\n");
  }
}

// The real program with the fault shim running `command` (as the other
// user would act) at the first open under `under`; the open then goes on.
testing::ProgramRan RunActingAt(const std::vector<std::string>& args, const std::string& under,
                                const std::string& command, const std::string& call = "open",
                                int at = 1) {
  const char* asan = ::getenv("ASAN_OPTIONS");
  return testing::RunZvldataProgram(
      {args,
       {std::string("LD_PRELOAD=") + ZVL_FAULT_SHIM,
        "ASAN_OPTIONS=" + std::string(asan != nullptr ? std::string(asan) + ":" : "") +
            "verify_asan_link_order=0",
        "ZVL_FAULT_UNDER=" + under, "ZVL_FAULT_CALL=" + call, "ZVL_FAULT_AT=" + std::to_string(at),
        "ZVL_FAULT_NO_SYNC=1", "ZVL_FAULT_RUN=" + command}});
}

// The other user's folder, holding their file, put at `at` (as the shell
// reads it: "$PPID" is the zvldata the shim runs in) in place of what was
// there, which goes to `away`; the name it was put at is written to `told`.
std::string PlantInPlaceOf(const std::string& at, const std::string& away,
                           const std::string& told) {
  return "f=" + at + " && printf %s \"$f\" > " + told + " && mv \"$f\" " + away +
         " && mkdir \"$f\" && echo theirs > \"$f/planted.txt\" && chown -R 65534:65534 \"$f\"";
}

TEST(ZvldataRootPaths, AFolderPutInPlaceOfALeftoverOrTheOldDirectoryStaysItsOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder of another user's";
  zvl::testing::TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  scratch.Write("in.csv", testing::kFixtureCsv);
  const std::string csv = root + "/in.csv";
  // Each case in a BBS folder of its own, so that nothing another case
  // left there shares a name with what this one plants at.
  const std::string first = root + "/first", second = root + "/second";
  // No pid reaches 4194304 (pid_max is at most that): no name of the run's
  // own starts with this one, so the shim's prefix means this folder alone.
  const std::string left = first + "/.data.zvldata-old-4194304";
  const struct {
    const char* when;
    std::string bbs;
    std::string under;  // the first open there is the moment
    std::string at;     // the one name planted at
    std::string said;
    std::string kept;  // a file of ours, to be found whole where it was moved
  } cases[] = {
      // A stopped run's old generation, holding the sysop's file.
      {"a leftover", first, left, left,
       "warning: " + first + "/data: " + left +
           " was left by a run of nobody (uid 65534), and only such a run may remove it: "
           "remove it as nobody (rm -r -- " +
           left + ")",
       "notes.txt"},
      // This run's old generation, just renamed aside after the swap: the
      // only name there that the prefix matches.
      {"the old directory", second, second + "/.data.zvldata-old-",
       second + "/.data.zvldata-old-$PPID", " is no longer its old directory, and is left alone",
       "STATE.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    const std::string dir = c.bbs + "/data", away = c.bbs + "-away", told = c.bbs + "-told";
    fs::create_directory(c.bbs);
    ASSERT_EQ(::chown(c.bbs.c_str(), kNobody, kNobody), 0);
    const std::vector<std::string> build = {"build", "--allow-shared-folder", csv, dir};
    ASSERT_EQ(testing::RunZvldataProgram({build}).status, 0);
    std::string kept = ReadFileBytes(dir + "/STATE.DAT");
    if (c.at == left) {
      fs::create_directory(left);
      kept = "the sysop's\n";
      std::ofstream(left + "/notes.txt") << kept;
    }
    const testing::ProgramRan ran = RunActingAt(build, c.under, PlantInPlaceOf(c.at, away, told));
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(dir + "/planted.txt"));
    // Theirs stays where they put it, and what was ours is left whole.
    const std::string planted = ReadFileBytes(told);
    EXPECT_EQ(planted.rfind(c.under, 0), 0u) << planted;
    EXPECT_EQ(ReadFileBytes(planted + "/planted.txt"), "theirs\n");
    EXPECT_EQ(ReadFileBytes(away + "/" + c.kept), kept);
  }
}

TEST(ZvldataRootPaths, ANameInDirIsShownEscapedAndCutInAWarning) {
  zvl::testing::TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  scratch.Write("in.csv", testing::kFixtureCsv);
  const std::string csv = root + "/in.csv", dir = root + "/data";
  const std::vector<std::string> build = {"build", "--allow-shared-folder", csv, dir};
  ASSERT_EQ(testing::RunZvldataProgram({build}).status, 0);
  // A title change, a screen clear in a name of 244 bytes; folders move
  // across after the swap, and this one is gone by then.
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J" + std::string(230, 'A');
  fs::create_directory(dir + "/" + hostile);
  const testing::ProgramRan shown =
      RunActingAt(build, root + "/.data.zvldata-old-",
                  "rmdir " + root + "/.data.zvldata-old-$PPID/*", "renameat2", 2);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.err.find("but \\x1B]0;owned\\x07\\x1B[2J" + std::string(186, 'A') +
                           "... stayed in the old one"),
            std::string::npos)
      << shown.err;
  EXPECT_EQ(shown.err.find('\x1b'), std::string::npos);
}

TEST(ZvldataRootPaths, UpdateRefusesALinkedNodelistFolderAndALinkedCurrentDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  testing::Folders f;
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update().status, 0);
  const std::string bbs = f.scratch.path() + "/bbs";
  fs::create_directory(bbs);
  ASSERT_EQ(::chown(bbs.c_str(), kNobody, kNobody), 0);
  fs::create_symlink(f.nl, bbs + "/nodelists");
  fs::create_symlink(f.dir, bbs + "/data");
  // NLDIR through the link; then DIR, which is current, through its link.
  const std::vector<std::vector<std::string>> runs = {
      {"update", "--quiet", bbs + "/nodelists", f.dir},
      {"update", "--quiet", f.nl, bbs + "/data"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[2] + " " + args[3]);
    const auto ran = testing::Zvldata(args);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err.rfind("zvldata: " + RefusalOf(bbs, "belongs to user nobody"), 0), 0u)
        << ran.err;
  }
  EXPECT_EQ(f.Update({"--allow-shared-folder", "--quiet"}).status, 0);
}

}  // namespace
}  // namespace zvldata
