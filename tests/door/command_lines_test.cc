// Both programs' command lines as a sysop meets them at a shell: the same
// pointer to --help after a usage error, the same status, -h as --help,
// and --version alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "zvldata/app/app.h"

namespace {

// Runs the built zvldoor and zvldata as child processes and compares their status and output with
// a table of command lines. RunProgram ties the child's output streams to two pipes, empties both
// through Slurp, then waits for the child and fills in a Ran. The status starts at -1, which no
// finished child gives, so a run whose pipes could not be made matches no row. A second test asks
// VersionText directly for the text of a zvldata that cannot read packed lists, and holds the
// other text against the real program.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads until end of file or an error and then closes fd, so the caller must not use it again.
std::string Slurp(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// Runs ZVL_BINARY_DIR/program with standard input from /dev/null and its
// system log lines sent nowhere.
Ran RunProgram(const std::string& program, const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const std::string path = std::string(ZVL_BINARY_DIR) + "/" + program;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    setenv("ZVL_SYSLOG_SOCKET", "/nonexistent/zvl-test-log", 1);
    // The pointers borrow the bytes of path and args, which stay in place until execv; the list
    // must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only if execv failed. _exit leaves out the exit handlers and stream flushing copied
    // from the test process, and 127 then fails the status check.
    _exit(127);
  }
  // The parent's copies of the write ends must go first, or the reads below would never see end of
  // file.
  close(out[1]);
  close(err[1]);
  Ran ran;
  ran.out = Slurp(out[0]);
  ran.err = Slurp(err[0]);
  int wstatus = 0;
  // Waiting comes after the reads, since a child stuck on a full pipe could not end.
  waitpid(pid, &wstatus, 0);
  // A child killed by a signal becomes 128 plus the signal's number, as in a shell: signal 11
  // gives 139, apart from the 0 and 1 the table expects.
  ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return ran;
}

TEST(CommandLines, BothProgramsAnswerAlike) {
  // The version project() gives in CMakeLists.txt.
  const std::string version = ZVL_PROJECT_VERSION;
  const std::string door = "Zolvane List Door (zvldoor) " + version + "\n";
  const std::string tryDoor = "\nTry 'zvldoor --help'.\n";
  const std::string tryData = "\nTry 'zvldata --help'.\n";
  const struct {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string outStart;  // standard output starts with this
    std::string err;       // standard error, whole (empty for a failure: a line, no pointer)
  } cases[] = {
      {"zvldoor", {"--version"}, 0, door, ""},
      {"zvldoor",
       {"--version", "extra"},
       1,
       "",
       "zvldoor: --version takes no other arguments" + tryDoor},
      {"zvldoor",
       {"--version", "--local"},
       1,
       "",
       "zvldoor: --version takes no other arguments" + tryDoor},
      {"zvldoor", {"-h"}, 0, "Usage: zvldoor", ""},
      {"zvldoor", {"--help", "--version"}, 0, "Usage: zvldoor", ""},
      {"zvldoor", {}, 1, "", "zvldoor: no drop file or node directory given" + tryDoor},
      {"zvldoor", {"--frobnicate", "x"}, 1, "", "zvldoor: unknown option --frobnicate" + tryDoor},
      {"zvldoor",
       {"--charset", "latin1", "x"},
       1,
       "",
       "zvldoor: --charset needs auto, utf8 or cp437, not \"latin1\"" + tryDoor},
      // Numbers past their limits are usage errors.
      {"zvldoor",
       {"--socket", "2000000", "x"},
       1,
       "",
       "zvldoor: --socket needs a descriptor number, not \"2000000\"" + tryDoor},
      {"zvldoor",
       {"--local", "--minutes", "999999999"},
       1,
       "",
       "zvldoor: --minutes needs a whole number of minutes above 0, not \"999999999\"" + tryDoor},
      // A drop file that cannot be read is not a usage error.
      {"zvldoor", {"/nonexistent/DOOR32.SYS"}, 1, "", ""},
      {"zvldata", {"--version"}, 0, "Zolvane List Door (zvldata) " + version + "\n", ""},
      {"zvldata",
       {"--version", "extra"},
       1,
       "",
       "zvldata: --version takes no other arguments" + tryData},
      {"zvldata",
       {"check", "/srv/zvl", "--version"},
       1,
       "",
       "zvldata: --version takes no other arguments" + tryData},
      {"zvldata", {"-h"}, 0, "Usage: zvldata", ""},
      {"zvldata", {"build", "--help"}, 0, "Usage: zvldata", ""},
      {"zvldata", {"frob"}, 1, "", "zvldata: unknown command frob" + tryData},
  };
  for (const auto& c : cases) {
    const std::string what = c.program + " " + ::testing::PrintToString(c.args);
    const Ran ran = RunProgram(c.program, c.args);
    EXPECT_EQ(ran.status, c.status) << what;
    EXPECT_EQ(ran.out.rfind(c.outStart, 0), 0u) << what << ": " << ran.out;
    if (c.outStart.empty()) {
      EXPECT_EQ(ran.out, "") << what;
    }
    if (c.err.empty() && c.status != 0) {
      EXPECT_NE(ran.err, "") << what;
      EXPECT_EQ(ran.err.find("Try '"), std::string::npos) << what << ": " << ran.err;
    } else {
      EXPECT_EQ(ran.err, c.err) << what;
    }
  }
}

TEST(CommandLines, ZvldataVersionSaysWhenItCannotReadPackedLists) {
  const std::string line = "Zolvane List Door (zvldata) " ZVL_PROJECT_VERSION "\n";
  EXPECT_EQ(zvldata::VersionText(true), line);
  const std::string without = zvldata::VersionText(false);
  EXPECT_EQ(without.rfind(line, 0), 0u);
  EXPECT_NE(without.find("without libarchive"), std::string::npos) << without;
  EXPECT_NE(without.find("libarchive-dev"), std::string::npos) << without;
  // The program built here has it, and says nothing more.
  EXPECT_EQ(RunProgram("zvldata", {"--version"}).out, zvldata::VersionText(true));
}

}  // namespace
