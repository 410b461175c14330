// Where a directory is, as one walk of the path the sysop gave finds it:
// the real folder that holds it and its name there, the folders to make
// when it is missing, and why there is none, in the words the messages use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zvldata/store/place.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;

TEST(Place, TheFolderThatHoldsItAndItsNameThere) {
  zvl::testing::TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  fs::create_directories(root + "/real/dir");
  fs::create_symlink(root + "/real/dir", root + "/linked");
  scratch.Write("file", "x");
  struct Case {
    std::string given;
    std::string parent, name;
    bool exists;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {root + "/real/dir", root + "/real", "dir", true, {}},
      {root + "/real/dir/", root + "/real", "dir", true, {}},
      // A link at its name: the folder it leads to is replaced.
      {root + "/linked", root + "/real", "dir", true, {}},
      {root + "/real/dir/..", root, "real", true, {}},
      {root + "/real/new", root + "/real", "new", false, {}},
      {root + "/a/b/data", root, "data", false, {root + "/a", root + "/a/b"}},
      // A file is there, for the caller to refuse as no folder.
      {root + "/file", root, "file", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const Place place = FindPlace(c.given, false);
    EXPECT_EQ(place.error, "");
    EXPECT_EQ(place.parent.path(), c.parent);
    EXPECT_EQ(place.name, c.name);
    EXPECT_EQ(place.exists, c.exists);
    EXPECT_EQ(place.missingShown, c.missing);
    EXPECT_TRUE(place.parent.valid());
  }
  // A link at a file's own name is the file to replace.
  fs::create_symlink(root + "/file", root + "/real/out");
  const Place out = FindPlace(root + "/real/out", false, PlaceOf::kFile);
  EXPECT_EQ(out.name, "out");
  EXPECT_TRUE(out.exists && S_ISLNK(out.st.st_mode));
}

TEST(Place, WhyThereIsNone) {
  zvl::testing::TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  scratch.Write("file", "x");
  fs::create_symlink(root + "/nowhere", root + "/dangling");
  const struct {
    std::string given, error;
  } cases[] = {
      {"/", "/: the root folder cannot be replaced"},
      {root + "/file/data", root + "/file: not a directory"},
      {root + "/file/a/data", root + "/file: not a directory"},
      {root + "/dangling", root + "/dangling: a symbolic link to " + root +
                               "/nowhere, which does not exist; make it "
                               "first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(FindPlace(c.given, false).error, c.error);
  }
}

}  // namespace
}  // namespace zvldata
