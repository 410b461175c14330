// The zvldata program itself, where the shell and the system matter: standard
// input as the CSV, standard output that cannot be written, files too large
// to read, and memory that runs out.
#include "tests/tools/zvldata_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/asan.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvldata {
namespace {

using testing::BuildFrom;
using testing::kFixtureCsv;
using testing::ReadDir;
using zvl::testing::TempDir;

using Ran = testing::ProgramRan;

// Standard input from `inPath`, standard output to `outFd` (closed here);
// `memory` bytes of address space when not 0.
Ran RunProgram(const std::vector<std::string>& args, const std::string& inPath, int outFd,
               rlim_t memory = 0) {
  return testing::RunZvldataProgram({args, {}, inPath, outFd, 022, memory});
}

int OpenOrDie(const char* path) {
  const int fd = ::open(path, O_WRONLY);
  EXPECT_GE(fd, 0) << path;
  return fd;
}

TEST(ZvldataProgram, AnOutputThatCannotBeWrittenIsAnError) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
  const auto before = ReadDir(dir);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"dump", dir},
                                               {"dump", dir, "--list", "hub"},
                                               {"--help"},
                                               {"--version"}}) {
    const std::string what = ::testing::PrintToString(args);
    // A full disk.
    const Ran full = RunProgram(args, "/dev/null", OpenOrDie("/dev/full"));
    EXPECT_EQ(full.status, 1) << what;
    EXPECT_EQ(full.err, "zvldata: writing standard output failed: No space left on device\n")
        << what;
    // A pipe whose reader has gone.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const Ran closed = RunProgram(args, "/dev/null", fds[1]);
    EXPECT_EQ(closed.status, 1) << what;
    EXPECT_EQ(closed.err, "zvldata: writing standard output failed: Broken pipe\n") << what;
  }
  EXPECT_EQ(ReadDir(dir), before);
}

TEST(ZvldataProgram, ImportSumsUpOnlyWhatReachedStandardOutput) {
  TempDir scratch;
  scratch.Write("NODELIST", testing::MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300"}));
  const Ran full = RunProgram({"import", "--csv", scratch.path() + "/NODELIST"}, "/dev/null",
                              OpenOrDie("/dev/full"));
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "zvldata: writing standard output failed: No space left on device\n");
}

// Files far larger than any list: refused before they fill memory, with
// the limit named, the directory or output untouched.
TEST(ZvldataProgram, ListsOverTheLimitAreRefused) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
  const auto before = ReadDir(dir);
  const std::string sparse = scratch.path() + "/NODELIST.122";
  scratch.Write("NODELIST.122", "");
  ASSERT_EQ(::truncate(sparse.c_str(), (off_t{64} << 20) + 1), 0);
  scratch.Write("small", testing::MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300"}));
  const std::string out = scratch.path() + "/NODELIST.129";
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"import", sparse, dir}, sparse},
      {{"import", "/dev/zero", dir}, "/dev/zero"},
      {{"apply-diff", sparse, scratch.path() + "/small", out}, sparse},
      {{"apply-diff", scratch.path() + "/small", "/dev/zero", out}, "/dev/zero"},
  };
  for (const auto& c : cases) {
    const Ran ran = RunProgram(c.args, "/dev/null", OpenOrDie("/dev/null"));
    EXPECT_EQ(ran.status, 1) << c.named;
    EXPECT_NE(ran.err.find("zvldata: " + c.named +
                           ": larger than 64 MB, more than any nodelist or nodediff: refused\n"),
              std::string::npos)
        << ran.err;
  }
  EXPECT_EQ(ReadDir(dir), before);
  EXPECT_FALSE(std::filesystem::exists(out));
  // build's CSV too, named or on standard input.
  for (const std::string& csv : {std::string("/dev/zero"), std::string("-")}) {
    const Ran ran = RunProgram({"build", csv, dir}, "/dev/zero", OpenOrDie("/dev/null"));
    EXPECT_EQ(ran.status, 1) << csv;
    EXPECT_NE(ran.err.find(": larger than 64 MB, more than any NODES.csv: refused\n"),
              std::string::npos)
        << ran.err;
  }
  EXPECT_EQ(ReadDir(dir), before);
}

#ifndef ZVL_ASAN  // the sanitizer needs more address space than any limit here
TEST(ZvldataProgram, MemoryThatRunsOutIsAMessageNotAnAbort) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  // A list within the limit, one line long: its first field is copied.
  scratch.Write("NODELIST", std::string((size_t{63} << 20), 'A'));
  const Ran ran = RunProgram({"import", scratch.path() + "/NODELIST", dir}, "/dev/null",
                             OpenOrDie("/dev/null"), rlim_t{160} << 20);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "zvldata: out of memory\n");
  EXPECT_FALSE(std::filesystem::exists(dir));
}
#endif

TEST(ZvldataProgram, DashReadsTheCsvFromStandardInput) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  scratch.Write("good.csv", kFixtureCsv);
  Ran ran = RunProgram({"build", "-", dir}, scratch.path() + "/good.csv", OpenOrDie("/dev/null"));
  ASSERT_EQ(ran.status, 0) << ran.err;
  const auto built = ReadDir(dir);
  EXPECT_EQ(built.at("STATE.DAT").size(), 5u * 126);

  // Problems are placed in "stdin", and the directory stays as it was.
  scratch.Write("bad.csv",
                "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
                "TX,Willowcrestgates,200,200/2,B,555-010-2001,9600,Bo\n");
  ran = RunProgram({"build", "-", dir}, scratch.path() + "/bad.csv", OpenOrDie("/dev/null"));
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err.rfind("stdin:2:4: city: ", 0), 0u) << ran.err;
  EXPECT_EQ(ReadDir(dir), built);
}

}  // namespace
}  // namespace zvldata
