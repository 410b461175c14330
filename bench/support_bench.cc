/*
 * Builds fixed-width record and index bytes for benchmarks, opens a door ready to be timed, and
 * gathers results. The byte builders depend only on their count, so equal counts give equal bytes.
 * Results are shared by the whole process: the map accessors return references callers write
 * through, while GoalCount copies the tally that Goal advances.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/bench_support.h"
#include "directory/file_names.h"

namespace zvl::bench {

namespace {

// Cuts long text as well as filling short text, so later fields keep their offsets.
std::string Pad(const std::string& text, size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

constexpr const char* kStates[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA",
                                   "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD",
                                   "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ",
                                   "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC",
                                   "SD", "TN", "tx", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

}  // namespace

std::string StateFileBytes(int records) {
  std::string bytes;
  // One record is 5+15+8+8+30+14+29 bytes of fields plus 17 blanks, 126 in all.
  bytes.reserve(static_cast<size_t>(records) * 126);
  for (int k = 1; k <= records; ++k) {
    const std::string n = std::to_string(k);
    // The remainder wraps round the table: record 1 gets "AK", record 50 "AL".
    bytes += Pad(kStates[k % 50], 5) + Pad("City " + n, 15) + Pad("100", 8) + Pad("100/" + n, 8) +
             Pad("Board number " + n, 30) + Pad("(555) 010-" + n, 14) + Pad("Sysop " + n, 29) +
             std::string(17, ' ');
  }
  return bytes;
}

std::string IndexFileBytes(int entries) {
  std::string bytes;
  for (int k = 1; k <= entries; ++k) {
    const std::string digits = std::to_string(k);
    // Right-aligned in four bytes, 12 becoming two blanks and "12", so entries must not exceed
    // 9999.
    bytes += std::string(4 - digits.size(), ' ') + digits;
  }
  return bytes;
}

UpdateFolders::UpdateFolders() { std::filesystem::create_directory(nl); }

BenchDoor::BenchDoor(const std::string& dir) : files(dir) {
  // As the door's start-up holds them: each file opened once for the visit.
  files.Hold(kDataFileNames);
  CallerInfo caller;
  caller.userName = "ANN SMITH";
  caller.callerName1 = "ANN";
  caller.callerName2 = "SMITH";
  caller.secondsLeft = 45 * 60;
  // The kit comes first because the door is built on it.
  kit = std::make_unique<DoorKit>(channel, clock, caller);
  door = std::make_unique<Door>(*kit, files);
  door->stateOrder = std::make_unique<RecordOrder>();
  door->hubOrder = std::make_unique<RecordOrder>();
  kit->KitOpenDoor();
}

std::map<std::string, double>& Timings() {
  static std::map<std::string, double> timings;
  return timings;
}

std::map<std::string, double>& CpuTimings() {
  static std::map<std::string, double> timings;
  return timings;
}

std::map<std::string, std::string>& Skipped() {
  static std::map<std::string, std::string> skipped;
  return skipped;
}

namespace {
std::pair<int, int> goals;
}  // namespace

const char* Goal(bool met) {
  // Counts on every call, so ask once per goal.
  ++(met ? goals.first : goals.second);
  return met ? "met" : "MISSED";
}

std::pair<int, int> GoalCount() { return goals; }

}  // namespace zvl::bench
