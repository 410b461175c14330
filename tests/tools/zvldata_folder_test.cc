// Reading a directory's files through the folder as it was opened: check,
// dump and update's "already current" never read half of one generation
// and half of the next; and the one checked open of a file another user
// may have placed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "zvldata/base/folder.h"

namespace zvldata {
namespace {

using zvl::testing::TempDir;

std::string Read(const Folder& folder, const std::string& name, int* error = nullptr) {
  std::string bytes;
  int e = 0;
  if (!folder.Read(name, bytes, e)) bytes = "(failed)";
  if (error != nullptr) *error = e;
  return bytes;
}

TEST(Folder, ReadsTheFolderItOpenedWhateverIsSwappedIn) {
  TempDir root;
  std::filesystem::create_directory(root.path() + "/dir");
  std::filesystem::create_directory(root.path() + "/new");
  root.Write("dir/STATE.DAT", "old state");
  root.Write("dir/HUB.DAT", "old hub");
  root.Write("new/STATE.DAT", "new state");
  root.Write("new/HUB.DAT", "new hub");
  const Folder folder(root.path() + "/dir");
  EXPECT_EQ(Read(folder, "STATE.DAT"), "old state");
  // The next generation goes in between the two reads.
  std::filesystem::rename(root.path() + "/dir", root.path() + "/old");
  std::filesystem::rename(root.path() + "/new", root.path() + "/dir");
  EXPECT_EQ(Read(folder, "HUB.DAT"), "old hub");
  EXPECT_EQ(folder.PathOf("HUB.DAT"), root.path() + "/dir/HUB.DAT");
  EXPECT_EQ(Read(Folder(root.path() + "/dir/"), "HUB.DAT"), "new hub");
}

TEST(Folder, FailsAsAPathWould) {
  TempDir root;
  root.Write("plain", "x");
  std::filesystem::create_directory(root.path() + "/dir");
  root.Write("dir/STATE.DAT", "state");
  std::filesystem::create_directory(root.path() + "/dir/HUB.DAT");
  struct Case {
    std::string dir, name;
    int error;
  };
  const Case cases[] = {
      {root.path() + "/none", "STATE.DAT", ENOENT},
      {root.path() + "/plain", "STATE.DAT", ENOTDIR},
      {root.path() + "/dir", "CITY.SDX", ENOENT},
      {root.path() + "/dir", "HUB.DAT", EISDIR},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(Read(Folder(c.dir), c.name, &error), "(failed)") << c.dir << " " << c.name;
    EXPECT_EQ(error, c.error) << c.dir << " " << c.name;
  }
}

// What may stand at a name another user chose: only a regular file within
// its bound is opened, a link only when asked, and nothing blocks.
TEST(Folder, TheCheckedOpenTakesOnlyARegularFileWithinItsBound) {
  TempDir root;
  root.Write("list", "0123456789");
  std::filesystem::create_directory(root.path() + "/folder");
  ASSERT_EQ(::mkfifo((root.path() + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(root.path() + "/list", root.path() + "/link");
  std::filesystem::create_symlink("/dev/zero", root.path() + "/device");
  std::filesystem::create_symlink(root.path() + "/fifo", root.path() + "/to-fifo");
  const Folder folder(root.path());
  struct Case {
    std::string name;
    size_t maxBytes;
    Links links;
    Refused refused;
    int error;
    std::string why;
  };
  const Case cases[] = {
      {"list", 10, Links::kRefused, Refused::kNone, 0, ""},
      {"list", 9, Links::kRefused, Refused::kTooLarge, EFBIG, ""},
      {"none", 10, Links::kRefused, Refused::kFailed, ENOENT, "No such file or directory"},
      {"link", 10, Links::kRefused, Refused::kLink, ELOOP, "a symbolic link: not read"},
      {"link", 10, Links::kFollowed, Refused::kNone, 0, ""},
      {"folder", 10, Links::kRefused, Refused::kNotRegular, EISDIR, "not a regular file: not read"},
      {"fifo", 10, Links::kRefused, Refused::kNotRegular, EINVAL, "not a regular file: not read"},
      {"to-fifo", 10, Links::kFollowed, Refused::kNotRegular, EINVAL,
       "not a regular file: not read"},
      {"device", 10, Links::kFollowed, Refused::kNotRegular, EINVAL,
       "not a regular file: not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.maxBytes));
    const RegularFile file = folder.OpenRegularFile(c.name, c.maxBytes, c.links);
    EXPECT_EQ(file.refused, c.refused);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.Why(), c.why);
    // Too large keeps what was opened, for the caller's own checks first.
    const bool open = c.refused == Refused::kNone || c.refused == Refused::kTooLarge;
    EXPECT_EQ(file.fd.valid(), open);
    if (open) {
      EXPECT_EQ(file.st.st_size, 10);
    }
  }
  // Through Read, errno's value says which.
  int error = 0;
  EXPECT_EQ(Read(folder, "link", &error), "(failed)");
  EXPECT_EQ(error, ELOOP);
  EXPECT_EQ(Read(folder, "list"), "0123456789");
}

// A file that grows past its bound between the open and the read is not
// read further.
TEST(Folder, AFileThatGrowsPastItsBoundIsNotReadOn) {
  TempDir root;
  root.Write("list", "0123");
  const Folder folder(root.path());
  const RegularFile file = folder.OpenRegularFile("list", 8);
  ASSERT_TRUE(file.ok());
  root.Write("list", "0123456789");
  std::string bytes;
  int error = 0;
  EXPECT_FALSE(ReadRegularFile(file, bytes, error));
  EXPECT_EQ(error, EFBIG);
}

}  // namespace
}  // namespace zvldata
