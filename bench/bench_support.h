#pragma once

// What the benchmarks share: a scratch folder, generated directory files and
// a door on a fake clock that nobody is calling.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/door.h"
#include "core/file_system.h"
#include "core/record_order.h"
#include "kit/door_kit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_channel.h"
#include "tests/support/temp_dir.h"

namespace zvl::bench {

using TempDir = testing::TempDir;

// STATE.DAT bytes of `records` records; the states go round a list of 50,
// so a two-letter key matches one record in 50.
std::string StateFileBytes(int records);
// An index of `entries` 4-byte entries, 1 to `entries`.
std::string IndexFileBytes(int entries);
// A nodelist of `nets` nets of `perNet` lines each (the Host line, a Hub
// every 50 nodes, the rest nodes), the first net one line short for the
// Zone line above them: nets x perNet entries, with the list's CRC. Ten
// nets of 500 are the list the parse is measured on.
std::string SyntheticNodelist(int nets, int perNet);
// The median time of import --csv of the list at `path` in process, warm;
// -1 when it fails.
double ParseListMilliseconds(const std::string& path);

// A scratch folder as an update finds it: NLDIR (`nl`, made empty; the
// mailer's files go in with scratch.Write("nodelists/NAME", ...)), DIR and
// the folder of the import it is set against (neither made).
struct UpdateFolders {
  UpdateFolders();
  TempDir scratch;
  std::string nl = scratch.path() + "/nodelists";
  std::string dir = scratch.path() + "/data";
  std::string importDir = scratch.path() + "/imported";
};

// A door over `dir` whose caller never types; the kit is open and the data
// files are held, as after the door's start-up.
struct BenchDoor {
  explicit BenchDoor(const std::string& dir);

  testing::FakeClock clock;
  testing::ScriptedChannel channel{clock};
  PosixFileSystem files;
  std::unique_ptr<DoorKit> kit;
  std::unique_ptr<Door> door;
};

// Figures the benchmarks leave for the summary: name -> seconds per run,
// by the wall clock and by the processor time.
std::map<std::string, double>& Timings();
std::map<std::string, double>& CpuTimings();
// Benchmarks that could not run: name -> why.
std::map<std::string, std::string>& Skipped();

// Counts a goal as met or missed and says which, as the summary prints it.
const char* Goal(bool met);
std::pair<int, int> GoalCount();  // met, missed

// The byte counts of two screens against their visible text.
void ReportScreenBytes();
// The real program in a pseudo-terminal: idle CPU and peak memory.
void ReportRealBinary(const std::string& doorBinary);

}  // namespace zvl::bench
