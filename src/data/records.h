#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "directory/records.h"

namespace zvl {

struct Door;

// Record lengths of STATE.DAT and HUB.DAT.
constexpr int kStateRecordLength = kStateLayout.length;
constexpr int kHubRecordLength = kHubLayout.length;

// One record of STATE.DAT; every member holds its field's full width.
struct StateRecord {
  std::string state;        // 5
  std::string city;         // 15
  std::string hubId;        // 8
  std::string nodeId;       // 8
  std::string bbsName;      // 30
  std::string phoneNumber;  // 14
  std::string sysopName;    // 29
};

// One record of HUB.DAT; every member holds its field's full width.
struct HubRecord {
  std::string hubId;        // 8
  std::string nodeId;       // 8
  std::string bbsName;      // 30
  std::string phoneNumber;  // 14
  std::string baudRate;     // 10
  std::string sysopName;    // 29
};

// Decodes a record field by field. Bytes past the end of `bytes` read as
// blanks, so a short record never shows stale or NUL bytes.
StateRecord DecodeStateRecord(std::string_view bytes);
HubRecord DecodeHubRecord(std::string_view bytes);

// The number of `length`-byte records in `size` bytes, rounded to the
// nearest whole number; a tail of exactly half a record is not counted.
int64_t CountFromLength(int64_t size, int length);

// Reads record `number` (`length` bytes) from the data channel into `bytes`
// through the active error route at `location`. Record 0 is a bad record
// number; a read with no file open fails; bytes past the end of the file
// read as blanks. On a skipped failure `bytes` is all blanks. `entry`: the
// place in the order that named the record, so a record 0 that an index
// gave is told as that index's entry.
void ReadRecord(Door& door, long number, int length, int location, std::string& bytes,
                long entry = 0);

}  // namespace zvl
