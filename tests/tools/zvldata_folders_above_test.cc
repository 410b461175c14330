// Root's run and the folders above DIR's folder and NLDIR: one that another
// user may write lets them put their own folder, or a link, in the place of
// the one below between runs, so root refuses it as it refuses the folder
// itself, unless the sysop accepts it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

TEST(ZvldataFoldersAbove, RootRefusesAFolderInsideOneAnotherUserMayWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  zvl::testing::TempDir scratch;
  const std::string bbs = scratch.path() + "/bbs";  // the BBS user's
  const std::string roots = scratch.path() + "/roots";
  fs::create_directories(bbs + "/zvl");
  fs::create_directories(bbs + "/nodelists");
  fs::create_directories(roots);
  ASSERT_EQ(::chown(bbs.c_str(), kNobody, kNobody), 0);
  fs::create_directory_symlink(roots, bbs + "/linked");
  scratch.Write("fixture.csv", testing::kFixtureCsv);
  const std::string list = testing::ListOfDay(351, testing::kWeek1);
  scratch.Write("bbs/nodelists/NODELIST.351", list);
  scratch.Write("roots/NODELIST.351", list);
  const std::string csv = scratch.path() + "/fixture.csv";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string refused;  // the folder refused: the one above, on the way
  } cases[] = {
      {"DIR's folder is root's, inside the BBS user's", {"build", csv, bbs + "/zvl/data"}, bbs},
      {"DIR's folder is made, inside the BBS user's", {"build", csv, bbs + "/made/data"}, bbs},
      // The link leads to root's folder, but the BBS user may change it.
      {"DIR's folder is a link in the BBS user's", {"build", csv, bbs + "/linked/data"}, bbs},
      {"NLDIR is root's, inside the BBS user's",
       {"update", bbs + "/nodelists", scratch.path() + "/data"},
       bbs},
      {"NLDIR is a link in the BBS user's",
       {"update", bbs + "/linked", scratch.path() + "/data"},
       bbs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(scratch.path() + "/data");
    const testing::ProgramRan ran = testing::RunZvldataProgram({c.args});
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_EQ(ran.err.rfind("zvldata: " + c.refused +
                                " belongs to user nobody, and this run is root's: "
                                "run zvldata as that folder's owner",
                            0),
              0u)
        << ran.err;
    EXPECT_NE(ran.err.find("or pass --allow-shared-folder to accept it"), std::string::npos);
    EXPECT_FALSE(fs::exists(c.args.back()));
    // The sysop may accept it.
    std::vector<std::string> accepted = c.args;
    accepted.insert(accepted.begin() + 1, "--allow-shared-folder");
    const testing::ProgramRan run = testing::RunZvldataProgram({accepted});
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // Root's own folders above, a sticky /tmp among them, are no refusal.
  fs::remove_all(scratch.path() + "/data");
  const testing::ProgramRan own =
      testing::RunZvldataProgram({{"build", csv, scratch.path() + "/data"}});
  EXPECT_EQ(own.status, 0) << own.err;
}

}  // namespace
}  // namespace zvldata
