// Reading a directory's files through the folder as it was opened: check,
// dump and update's "already current" never read half of one generation
// and half of the next.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "zvldata/base/open_folder.h"

namespace zvldata {
namespace {

using zvl::testing::TempDir;

// Folds success and failure into one string, so a test can compare the result directly: the file's
// bytes, or "(failed)" in their place. The error number goes out through `error` when given, and
// is 0 unless the folder's Read sets it.
std::string Read(const OpenFolder& folder, const std::string& name, int* error = nullptr) {
  std::string bytes;
  int e = 0;
  if (!folder.Read(name, bytes, e)) bytes = "(failed)";
  if (error != nullptr) *error = e;
  return bytes;
}

TEST(OpenFolder, ReadsTheFolderItOpenedWhateverIsSwappedIn) {
  TempDir root;
  std::filesystem::create_directory(root.path() + "/dir");
  std::filesystem::create_directory(root.path() + "/new");
  root.Write("dir/STATE.DAT", "old state");
  root.Write("dir/HUB.DAT", "old hub");
  root.Write("new/STATE.DAT", "new state");
  root.Write("new/HUB.DAT", "new hub");
  // Must be opened before the renames below: this object has to stay with the folder that becomes
  // /old.
  const OpenFolder folder(root.path() + "/dir");
  EXPECT_EQ(Read(folder, "STATE.DAT"), "old state");
  // The next generation goes in between the two reads.
  std::filesystem::rename(root.path() + "/dir", root.path() + "/old");
  std::filesystem::rename(root.path() + "/new", root.path() + "/dir");
  // A read that looked the path up again would give "new hub" here.
  EXPECT_EQ(Read(folder, "HUB.DAT"), "old hub");
  // PathOf keeps the path given at opening, though that path now leads to the new folder.
  EXPECT_EQ(folder.PathOf("HUB.DAT"), root.path() + "/dir/HUB.DAT");
  // Opening the same path afresh finds the new generation; the trailing slash does no harm.
  EXPECT_EQ(Read(OpenFolder(root.path() + "/dir/"), "HUB.DAT"), "new hub");
}

TEST(OpenFolder, FailsAsAPathWould) {
  TempDir root;
  root.Write("plain", "x");
  std::filesystem::create_directory(root.path() + "/dir");
  root.Write("dir/STATE.DAT", "state");
  std::filesystem::create_directory(root.path() + "/dir/HUB.DAT");
  struct Case {
    std::string dir, name;
    int error;
  };
  // The first two cases fail on the folder itself, the last two on the file inside it; both kinds
  // are seen through Read.
  const Case cases[] = {
      {root.path() + "/none", "STATE.DAT", ENOENT},
      {root.path() + "/plain", "STATE.DAT", ENOTDIR},
      {root.path() + "/dir", "CITY.SDX", ENOENT},
      {root.path() + "/dir", "HUB.DAT", EISDIR},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(Read(OpenFolder(c.dir), c.name, &error), "(failed)") << c.dir << " " << c.name;
    EXPECT_EQ(error, c.error) << c.dir << " " << c.name;
  }
}

}  // namespace
}  // namespace zvldata
