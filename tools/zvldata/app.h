#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zvldata {

// Exit statuses of zvldata.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // bad input, an unsound directory, a failed read or write
constexpr int kExitUsage = 2;    // a command line we do not understand

// The usage text that --help prints.
extern const char* const kUsage;

// Runs zvldata with `args` (without the program name).
int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The three commands; each returns an exit status.
int RunBuild(const std::string& csvPath, const std::string& dir, std::ostream& out,
             std::ostream& err);
int RunCheck(const std::string& dir, std::ostream& out);
int RunDump(const std::string& dir, const std::string& list, std::ostream& out, std::ostream& err);

}  // namespace zvldata
