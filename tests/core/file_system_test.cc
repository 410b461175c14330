// The door's files as held at start-up: what was there is read to the end
// of the visit, what was missing or unreadable stays so, whatever happens
// to the folder meanwhile.
#include "core/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "core/errors.h"
#include "tests/support/temp_dir.h"

namespace zvl {
namespace {

using testing::TempDir;

constexpr std::array<std::string_view, 3> kNames = {"STATE.DAT", "CITY.SDX", "HUB.DAT"};

// Every byte of `name` as the file system hands it out; "" on failure.
std::string Bytes(FileSystem& fs, const std::string& name, FileStatus* status = nullptr) {
  std::unique_ptr<ReadFile> file;
  FileStatus s = fs.OpenRead(name, file);
  int64_t size = 0;
  if (s.code == 0) s = file->Size(size);
  std::string bytes(static_cast<size_t>(s.code == 0 ? size : 0), '\0');
  size_t got = 0;
  if (s.code == 0) s = file->ReadAt(0, bytes.data(), bytes.size(), got);
  if (status != nullptr) *status = s;
  return s.code == 0 ? bytes.substr(0, got) : std::string();
}

TEST(HeldFiles, ReadAsTheyWereHeldWhateverTheFolderBecomes) {
  TempDir root;
  const std::string dir = root.path() + "/data";
  std::filesystem::create_directory(dir);
  root.Write("data/STATE.DAT", "old state");
  root.Write("data/CITY.SDX", "old city");
  PosixFileSystem fs(dir);
  fs.Hold(kNames);

  // The sysop moves a new folder into place and deletes the old one.
  std::filesystem::create_directory(root.path() + "/new");
  root.Write("new/STATE.DAT", "new state");
  root.Write("new/CITY.SDX", "new city");
  root.Write("new/HUB.DAT", "new hub");
  std::filesystem::rename(dir, root.path() + "/old");
  std::filesystem::rename(root.path() + "/new", dir);
  std::filesystem::remove_all(root.path() + "/old");

  EXPECT_EQ(Bytes(fs, "STATE.DAT"), "old state");
  EXPECT_EQ(Bytes(fs, "CITY.SDX"), "old city");
  int64_t size = 0;
  EXPECT_TRUE(fs.SizeOf("STATE.DAT", size));
  EXPECT_EQ(size, 9);
  // Missing when the visit began: missing to its end, as the same failure.
  FileStatus status;
  EXPECT_EQ(Bytes(fs, "HUB.DAT", &status), "");
  EXPECT_EQ(status.code, err::kFileNotFound);
  EXPECT_EQ(status.sysErrno, ENOENT);
  EXPECT_FALSE(fs.SizeOf("HUB.DAT", size));

  // The next visit holds the new folder.
  fs.Hold(kNames);
  EXPECT_EQ(Bytes(fs, "STATE.DAT"), "new state");
  EXPECT_EQ(Bytes(fs, "HUB.DAT"), "new hub");
}

// zvldata swaps a whole new folder in and deletes the old one: a door
// that starts meanwhile must hold one whole folder, never the old one with
// its files gone.
TEST(HeldFiles, AFolderReplacedWhileItIsBeingHeldIsHeldAfresh) {
  TempDir root;
  const std::string dir = root.path() + "/data";
  std::filesystem::create_directory(dir);
  for (const std::string_view name : kNames) {
    root.Write("data/" + std::string(name), "old " + std::string(name));
  }
  std::filesystem::create_directory(root.path() + "/new");
  for (const std::string_view name : kNames) {
    root.Write("new/" + std::string(name), "new " + std::string(name));
  }
  PosixFileSystem fs(dir);
  int opened = 0;
  // The first time the folder is open, the sysop moves the new one into
  // place and deletes the old one's files, before the door opens them.
  fs.OnFolderOpened([&] {
    if (++opened > 1) return;
    std::filesystem::rename(dir, root.path() + "/old");
    std::filesystem::rename(root.path() + "/new", dir);
    std::filesystem::remove_all(root.path() + "/old");
  });
  fs.Hold(kNames);
  EXPECT_EQ(opened, 2);
  for (const std::string_view name : kNames) {
    EXPECT_EQ(Bytes(fs, std::string(name)), "new " + std::string(name)) << name;
  }
}

TEST(HeldFiles, FailuresAreTheOnesAPlainOpenGives) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> arrange;
    std::string dir;  // under the temporary folder
    int code;
    int sysErrno;
  };
  const Case cases[] = {
      {"a folder in the file's place",
       [](const TempDir& t) { std::filesystem::create_directories(t.path() + "/data/STATE.DAT"); },
       "data", err::kPathFileAccess, EISDIR},
      {"no data folder at all", [](const TempDir&) {}, "none", err::kFileNotFound, ENOENT},
      {"a data folder that is a file", [](const TempDir& t) { t.Write("plain", "x"); }, "plain",
       err::kPathNotFound, ENOTDIR},
  };
  for (const Case& c : cases) {
    TempDir root;
    c.arrange(root);
    PosixFileSystem plain(root.path() + "/" + c.dir);
    FileStatus before;
    Bytes(plain, "STATE.DAT", &before);
    PosixFileSystem held(root.path() + "/" + c.dir);
    held.Hold(kNames);
    FileStatus status;
    Bytes(held, "STATE.DAT", &status);
    EXPECT_EQ(status.code, c.code) << c.what;
    EXPECT_EQ(status.sysErrno, c.sysErrno) << c.what;
    EXPECT_EQ(before.code, status.code) << c.what;
  }
}

// A FIFO where a data file belongs would block an open for good: the node
// is held until someone kills the door.
TEST(HeldFiles, AFifoInAFilesPlaceNeverHoldsTheDoor) {
  TempDir root;
  const std::string dir = root.path() + "/data";
  std::filesystem::create_directory(dir);
  const std::string fifo = dir + "/STATE.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PosixFileSystem fs(dir);
  auto held = std::async(std::launch::async, [&] { fs.Hold(kNames); });
  const bool prompt = held.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!prompt) {  // a writer lets the blocked open go, so the test can end
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    held.wait();
    if (writer >= 0) close(writer);
  }
  EXPECT_TRUE(prompt);
  FileStatus status;
  EXPECT_EQ(Bytes(fs, "STATE.DAT", &status), "");
  EXPECT_EQ(status.code, err::kPathFileAccess);
}

TEST(HeldFiles, AnUnreadableFileStaysUnreadable) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempDir root;
  root.Write("STATE.DAT", "secret");
  ASSERT_EQ(chmod((root.path() + "/STATE.DAT").c_str(), 0), 0);
  PosixFileSystem fs(root.path());
  fs.Hold(kNames);
  ASSERT_EQ(chmod((root.path() + "/STATE.DAT").c_str(), 0644), 0);
  FileStatus status;
  Bytes(fs, "STATE.DAT", &status);
  EXPECT_EQ(status.code, err::kPermissionDenied);
  EXPECT_EQ(status.sysErrno, EACCES);
}

// A folder with only search permission held the door's files before, by
// their paths; holding the folder must not need more.
TEST(HeldFiles, ASearchOnlyFolderStillServes) {
  if (geteuid() == 0) GTEST_SKIP() << "root is never refused";
  TempDir root;
  root.Write("STATE.DAT", "state");
  ASSERT_EQ(chmod(root.path().c_str(), 0111), 0);
  PosixFileSystem fs(root.path());
  fs.Hold(kNames);
  const std::string bytes = Bytes(fs, "STATE.DAT");
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  EXPECT_EQ(bytes, "state");
}

TEST(HeldFiles, NamesAndPaths) {
  TempDir root;
  root.Write("state.dat", "lower");
  root.Write("OTHER.TXT", "other");
  PosixFileSystem fs(root.path());
  fs.Hold(kNames);
  EXPECT_EQ(fs.OtherCase("STATE.DAT"), "state.dat");
  EXPECT_EQ(fs.OtherCase("CITY.SDX"), "");
  EXPECT_EQ(fs.PathOf("STATE.DAT"), root.path() + "/STATE.DAT");
  EXPECT_EQ(PosixFileSystem(root.path() + "/").PathOf("HUB.DAT"), root.path() + "/HUB.DAT");
  // A name not held opens in the held folder, as before.
  EXPECT_EQ(Bytes(fs, "OTHER.TXT"), "other");
  // Two readers of one held file keep their own places.
  root.Write("CITY.SDX", "0123456789");
  fs.Hold(kNames);
  std::unique_ptr<ReadFile> a, b;
  ASSERT_EQ(fs.OpenRead("CITY.SDX", a).code, 0);
  ASSERT_EQ(fs.OpenRead("CITY.SDX", b).code, 0);
  char x[4] = {}, y[4] = {};
  size_t got = 0;
  ASSERT_EQ(a->ReadAt(6, x, 4, got).code, 0);
  ASSERT_EQ(b->ReadAt(0, y, 4, got).code, 0);
  a.reset();
  ASSERT_EQ(b->ReadAt(2, y, 4, got).code, 0);
  EXPECT_EQ(std::string(x, 4), "6789");
  EXPECT_EQ(std::string(y, 4), "2345");
}

}  // namespace
}  // namespace zvl
