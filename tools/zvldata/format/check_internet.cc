/*
 * Matches the internet address file against the record lists it belongs with and turns what does
 * not fit into error findings. The address file is read once, then its bytes are compared with
 * each list whose bytes the caller could supply. Each comparison starts with an empty fault tally,
 * which becomes messages giving record numbers and the first fault as an example.
 */
#include "zvldata/format/check_internet.h"

#include "directory/internet.h"
#include "directory/records.h"
#include "zvldata/format/internet_records.h"

namespace zvldata {
namespace {

// At most this many record numbers in one line.
constexpr size_t kShown = 5;

// Numbers past the first kShown are only counted: 1 to 7 give "records 1, 2, 3, 4, 5 and 2 more".
std::string Records(const std::vector<int>& numbers) {
  std::string out = numbers.size() == 1 ? "record " : "records ";
  for (size_t i = 0; i < numbers.size() && i < kShown; ++i) {
    out += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
  }
  if (numbers.size() > kShown) out += " and " + std::to_string(numbers.size() - kShown) + " more";
  return out;
}

// "record 3 is" or "records 3, 7 are".
std::string RecordsAre(const std::vector<int>& numbers) {
  return Records(numbers) + (numbers.size() == 1 ? " is" : " are");
}

}  // namespace

std::vector<Finding> CheckInternetFile(const Folder& dir, const std::string* state,
                                       const std::string* hub) {
  std::vector<Finding> findings;
  const std::string file(zvl::kInternetFile);
  const auto add = [&](std::string message) {
    findings.push_back({Severity::Error, file, std::move(message)});
  };
  std::string bytes, error;
  bool present = false;
  if (!ReadInternetFile(dir, bytes, present, error)) {
    add(error + "; the door shows no addresses");
    return findings;
  }
  // An absent file gives no finding, unlike one that fails to be read.
  if (!present) return findings;
  bool damagedTold = false;
  for (const auto& [layout, records] :
       {std::pair{&zvl::kStateLayout, state}, std::pair{&zvl::kHubLayout, hub}}) {
    if (records == nullptr) continue;
    InternetFaults faults;
    AddressesOf(bytes, *records, *layout, faults);
    if (!faults.size.empty()) {
      add(faults.size +
          ": it was made for another directory, or cut short; the door shows "
          "the addresses of whole records that name their BBS");
    }
    // Both passes read the same address bytes, so damage told for one list is not told again for
    // the next. The flag is set only when a message is added, so a list skipped above does not
    // silence it.
    if (!faults.damaged.empty() && !damagedTold) {
      damagedTold = true;
      add(RecordsAre(faults.damaged) +
          " not sound, and the door shows no address there (the first: " + faults.firstDamaged +
          ")");
    }
    if (!faults.otherBbs.empty()) {
      add(RecordsAre(faults.otherBbs) + " for another BBS than " + std::string(layout->file) +
          "'s of that number, and the door shows no address there (the first: " +
          faults.firstOtherBbs + ")");
    }
  }
  return findings;
}

}  // namespace zvldata
