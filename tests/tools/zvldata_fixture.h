#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/door_harness.h"
#include "tests/support/temp_dir.h"
#include "zvldata/app/app.h"
#include "zvldata/commands/build_command.h"
#include "zvldata/commands/check_command.h"
#include "zvldata/commands/dump_command.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/stamp.h"

namespace zvldata::testing {

// Five BBSes with ties, empty values, mixed letter case, a non-ASCII city
// and the columns in an unusual order.
inline constexpr const char* kFixtureCsv =
    "sysop,baud,phone,bbs_name,node_id,hub_id,city,state\n"
    "Ann Orvley,9600,(555) 010-2000,Copper Lantern,200/2,200,Turkey,TX\n"
    ",19200,555-010-2001,amber Relay,200,200,turn key,OK\n"
    "Bert Kelson,2400,,Blue Den,150/1,150,,TX\n"
    "Iris Vikholt,,(555) 010-1999,Copper lantern,900/1,900,\xC3\x96stenby,ZZ\n"
    "\"Kit \"\"Dra\"\"\",300,555-010-0500,\"Zephyr, West\",150,150,Turkey,ok\n";

// Every file of a directory, by name.
// The stamp update keeps beside them, which names times and inodes, is
// left out: the data files are what import and update must agree on.
inline std::map<std::string, std::string> ReadDir(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() == kStampName) continue;
    files[entry.path().filename().string()] = zvl::testing::ReadFileBytes(entry.path().string());
  }
  return files;
}

// Runs `zvldata build` on `csv`, written to fixture.csv in `scratch`;
// returns the exit status, and what it printed to standard error in `err`.
inline int BuildFrom(const zvl::testing::TempDir& scratch, const std::string& csv,
                     const std::string& dir, std::string* err = nullptr) {
  scratch.Write("fixture.csv", csv);
  std::ostringstream out, errors;
  const int status = RunBuild(scratch.path() + "/fixture.csv", dir, out, errors);
  if (err != nullptr) *err = errors.str();
  return status;
}

// ZVL_REAL_LISTS, or data/ of the shared folder beside the checkout or
// beside the worktrees' folder, which holds real weekly lists (FSXNET.233,
// tqwnet.233); empty when there is none.
inline std::string RealListsFolder() {
  if (const char* named = std::getenv("ZVL_REAL_LISTS")) return named;
  for (const char* up : {"/../shared/data", "/../../shared/data"}) {
    const std::string folder = std::string(ZVL_SOURCE_DIR) + up;
    if (std::filesystem::exists(folder + "/FSXNET.233")) return folder;
  }
  return {};
}

// What one run of zvldata gave: its exit status and what it printed.
struct Outcome {
  int status = -1;
  std::string out, err;
};

inline Outcome Zvldata(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.status = RunZvldata(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace zvldata::testing
