// Root's run and a path that leads through a folder another user may
// write: a link put there must not carry the run into a folder of root's
// that passes the shared-folder check only because it is root's.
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
  const struct {
    std::string dir;
    std::string refusal;
  } cases[] = {
      {bbs + "/data", RefusalOf(bbs, "belongs to user nobody")},
      {bbs + "/up/inner", RefusalOf(bbs, "belongs to user nobody")},
      {sticky + "/data", RefusalOf(sticky + "/data", "belongs to user nobody")},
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
    }
  }
  // A link of root's in root's own folders is followed as before.
  fs::create_symlink(roots + "/inner", root + "/mine");
  const testing::ProgramRan mine = testing::RunZvldataProgram({{"build", csv, root + "/mine"}});
  EXPECT_EQ(mine.status, 0) << mine.err;
  EXPECT_NE(ReadFileBytes(roots + "/inner/STATE.DAT"), "root's\n");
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
