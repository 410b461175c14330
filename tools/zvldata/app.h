#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zvldata {

// Exit statuses of zvldata.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // bad input, an unsound directory, a failed read or write
// A command line we do not understand: 1, as zvldoor gives for its own bad
// command line, so both programs mean the same by it.
constexpr int kExitUsage = 1;

// The usage text that --help prints, and what --version prints.
extern const char* const kUsage;
extern const char* const kVersion;

struct BuildOptions {
  bool allowEmpty = false;  // a header and no rows makes empty lists
};

// Runs zvldata with `args` (without the program name).
int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The three commands; each returns an exit status.
// A CSV path of "-" reads standard input.
int RunBuild(const std::string& csvPath, const std::string& dir, std::ostream& out,
             std::ostream& err, const BuildOptions& options = {});
int RunCheck(const std::string& dir, std::ostream& out);
int RunDump(const std::string& dir, const std::string& list, std::ostream& out, std::ostream& err);

// Flushes `out` and reports a failed write (a full disk, a closed pipe) on
// `err`: `status` when all went out, kExitRefused when not.
int CheckedOutput(int status, std::ostream& out, std::ostream& err);

}  // namespace zvldata
