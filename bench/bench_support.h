#pragma once

// What the benchmarks share: a scratch folder, generated directory files and
// a door on a fake clock that nobody is calling.

#include <map>
#include <memory>
#include <string>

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

// A door over `dir` whose caller never types; the kit is open.
struct BenchDoor {
  explicit BenchDoor(const std::string& dir);

  testing::FakeClock clock;
  testing::ScriptedChannel channel{clock};
  PosixFileSystem files;
  std::unique_ptr<DoorKit> kit;
  std::unique_ptr<Door> door;
};

// Figures the benchmarks leave for the summary: name -> seconds per run.
std::map<std::string, double>& Timings();

// The byte counts of two screens against their visible text.
void ReportScreenBytes();
// The real program in a pseudo-terminal: idle CPU and peak memory.
void ReportRealBinary(const std::string& doorBinary);

}  // namespace zvl::bench
