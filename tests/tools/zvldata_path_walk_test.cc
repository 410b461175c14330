// The one walk of a path through descriptors: it must lead where the
// kernel's own resolution leads, stop where that would fail, and let a
// check see every step without losing the way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zvldata/base/path_walk.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using zvl::testing::TempDir;

struct Tree {
  TempDir scratch;
  const std::string root = fs::canonical(scratch.path()).string();
  Tree() {
    fs::create_directories(root + "/a/b");
    scratch.Write("file", "x");
    fs::create_symlink(root + "/a", root + "/abs");
    fs::create_symlink("a/b", root + "/rel");
    fs::create_symlink("..", root + "/a/up");
    fs::create_symlink("loop2", root + "/loop1");
    fs::create_symlink("loop1", root + "/loop2");
    fs::create_symlink(root + "/nowhere/x", root + "/dangling");
  }
};

TEST(PathWalk, LeadsWhereTheKernelLeads) {
  const Tree t;
  const std::string& r = t.root;
  struct Case {
    std::string path;
    LastLink last;
    std::string folder;
    std::vector<std::string> left;
    int error;
  };
  const Case cases[] = {
      {r + "/a/b", LastLink::kFollowed, r + "/a", {"b"}, 0},
      {r + "/abs/b", LastLink::kFollowed, r + "/a", {"b"}, 0},
      {r + "/rel", LastLink::kFollowed, r + "/a", {"b"}, 0},
      {r + "/rel", LastLink::kStopped, r, {"rel"}, 0},
      {r + "/a/up/a/./b", LastLink::kFollowed, r + "/a", {"b"}, 0},
      {r + "/a/b/..", LastLink::kFollowed, r + "/a", {}, 0},
      {r + "//a///b/", LastLink::kFollowed, r + "/a", {"b"}, 0},
      {"/", LastLink::kFollowed, "/", {}, 0},
      {r + "/none/x/y", LastLink::kFollowed, r, {"none", "x", "y"}, ENOENT},
      {r + "/abs/none", LastLink::kFollowed, r + "/a", {"none"}, ENOENT},
      {r + "/file/x", LastLink::kFollowed, r, {"file", "x"}, ENOTDIR},
      {r + "/loop1", LastLink::kFollowed, r, {"loop1"}, ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const WalkedPath walked = WalkPath(c.path, nullptr, c.last);
    EXPECT_EQ(walked.folder.path(), c.folder);
    EXPECT_EQ(walked.left, c.left);
    EXPECT_EQ(walked.error, c.error);
    EXPECT_TRUE(walked.refusal.empty());
    // The descriptor is the folder its path names.
    struct stat held {
    }, named{};
    ASSERT_TRUE(walked.folder.Stat(held));
    ASSERT_EQ(::stat(c.folder.c_str(), &named), 0);
    EXPECT_EQ(held.st_ino, named.st_ino);
  }
  // A link whose target is not there is named, and whether it is the last.
  const WalkedPath dangling = WalkPath(r + "/dangling");
  EXPECT_EQ(dangling.error, ENOENT);
  EXPECT_EQ(dangling.left, (std::vector<std::string>{"nowhere", "x"}));
  EXPECT_EQ(dangling.linkPath, r + "/dangling");
  EXPECT_EQ(dangling.linkText, r + "/nowhere/x");
  EXPECT_TRUE(dangling.linkIsLast);
  const WalkedPath below = WalkPath(r + "/dangling/y");
  EXPECT_EQ(below.linkPath, r + "/dangling");
  EXPECT_FALSE(below.linkIsLast);
}

// Links are counted as the kernel counts them: a chain of 40 leads through,
// one of 41 stops with ELOOP where the kernel's own lookup does.
TEST(PathWalk, FollowsFortyLinksAndNoMore) {
  const Tree t;
  const std::string& r = t.root;
  for (int k = 1; k <= 41; ++k) {
    fs::create_symlink(k == 1 ? r + "/a" : "l" + std::to_string(k - 1),
                       r + "/l" + std::to_string(k));
  }
  for (const int links : {40, 41}) {
    SCOPED_TRACE(links);
    const std::string path = r + "/l" + std::to_string(links) + "/b";
    struct stat kernels {};
    const int kernelError = ::stat(path.c_str(), &kernels) == 0 ? 0 : errno;
    EXPECT_EQ(kernelError, links == 40 ? 0 : ELOOP);
    const WalkedPath walked = WalkPath(path);
    EXPECT_EQ(walked.error, kernelError);
    if (links == 40) {
      EXPECT_EQ(walked.folder.path(), r + "/a");
      EXPECT_EQ(walked.left, (std::vector<std::string>{"b"}));
    }
  }
}

// The check sees each folder a name is looked up in and what stands
// there; its first refusal is kept, and the walk still gets there.
TEST(PathWalk, TheCheckSeesEachStepAndItsRefusalStays) {
  const Tree t;
  std::vector<std::string> seen;
  const WalkedPath all = WalkPath(t.root + "/abs/none", [&](const WalkStep& step) {
    seen.push_back(step.folderPath + " " + step.name + (step.entry != nullptr ? "" : " (none)"));
    return std::string();
  });
  EXPECT_TRUE(all.refusal.empty());
  // The link, then its target from "/" again, then the name below it.
  const std::string above = fs::path(t.root).parent_path().string();
  const std::string own = fs::path(t.root).filename().string();
  const auto link = std::find(seen.begin(), seen.end(), t.root + " abs");
  ASSERT_LT(link + 3, seen.end());
  EXPECT_EQ(link[1].rfind("/ ", 0), 0u) << link[1];
  EXPECT_EQ(
      std::vector<std::string>(seen.end() - 3, seen.end()),
      (std::vector<std::string>{above + " " + own, t.root + " a", t.root + "/a none (none)"}));
  const WalkedPath refused = WalkPath(t.root + "/abs/none", [&](const WalkStep& step) {
    return step.name == "abs" || step.name == "a"
               ? "refused at " + step.folderPath + "/" + step.name
               : std::string();
  });
  EXPECT_EQ(refused.refusal, "refused at " + t.root + "/abs");
  EXPECT_EQ(refused.folder.path(), t.root + "/a");
  EXPECT_EQ(refused.left, std::vector<std::string>{"none"});
}

}  // namespace
}  // namespace zvldata
