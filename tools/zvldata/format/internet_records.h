#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "directory/internet.h"
#include "directory/records.h"

namespace zvldata {

class Folder;

// The most INTERNET.DAT may hold: a record for each of the most records a
// list holds. A larger file is refused unread.
inline constexpr size_t kMaxInternetBytes =
    static_cast<size_t>(zvl::kMaxRecords) * zvl::kInternetRecordLength;

// What is wrong with INTERNET.DAT for one list, for messages (plain ASCII).
struct InternetFaults {
  std::string size;           // not whole records, or not one for each record
  std::vector<int> damaged;   // records that are not sound
  std::string firstDamaged;   // why the first of them is not
  std::vector<int> otherBbs;  // records carrying another record's node ID
  std::string firstOtherBbs;  // which, for the first
  bool any() const { return !size.empty() || !damaged.empty() || !otherBbs.empty(); }
};

// The addresses INTERNET.DAT (`internet`, its bytes) gives the records of
// a list (`records`, the bytes of a file of `layout`): one for each
// record, empty where it has none or its record in the file is not
// sound or is another BBS's (told in `faults`), as the door reads them.
std::vector<zvl::InternetAddress> AddressesOf(std::string_view internet, std::string_view records,
                                              const zvl::RecordLayout& layout,
                                              InternetFaults& faults);

// Reads INTERNET.DAT from `dir`, at most kMaxInternetBytes: false with the
// reason in `error` when it cannot; a directory without one reads as no
// bytes, and `present` false.
bool ReadInternetFile(const Folder& dir, std::string& bytes, bool& present, std::string& error);

// The internet column a dump writes for a list: each record's flags
// (internet_text.h), or no column (`texts` empty) when the directory holds
// no address. False, with the reason, when INTERNET.DAT cannot be read or
// is not sound for the list: a dump never leaves out what build would keep.
bool InternetColumn(const Folder& dir, std::string_view records, const zvl::RecordLayout& layout,
                    std::vector<std::string>& texts, std::string& error);

}  // namespace zvldata
