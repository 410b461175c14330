/*
 * Reads one record by number from the data channel and cuts raw record bytes into named fields.
 * Short data is padded with blanks at both stages, so the decoders yield every field at its layout
 * width, even from a partial record. The rounding rule for counting entries by file length also
 * lives here, and index loading uses it too.
 */
#include "data/records.h"

#include <algorithm>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"

namespace zvl {
namespace {

// The field's bytes in a record of `layout`; what the record lacks is blank.
std::string Take(std::string_view bytes, const RecordLayout& layout, Field field) {
  const FieldPlace place = PlaceOf(layout, field);
  std::string value(place.width, ' ');
  // substr throws when the offset lies beyond the end, so a field wholly past a short record must
  // skip the copy and stay blank.
  if (place.offset < bytes.size())
    bytes.substr(place.offset, place.width).copy(value.data(), place.width);
  return value;
}

}  // namespace

StateRecord DecodeStateRecord(std::string_view bytes) {
  const RecordLayout& l = kStateLayout;
  StateRecord r;
  r.state = Take(bytes, l, Field::State);
  r.city = Take(bytes, l, Field::City);
  r.hubId = Take(bytes, l, Field::HubId);
  r.nodeId = Take(bytes, l, Field::NodeId);
  r.bbsName = Take(bytes, l, Field::BbsName);
  r.phoneNumber = Take(bytes, l, Field::PhoneNumber);
  r.sysopName = Take(bytes, l, Field::SysopName);
  return r;
}

HubRecord DecodeHubRecord(std::string_view bytes) {
  const RecordLayout& l = kHubLayout;
  HubRecord r;
  r.hubId = Take(bytes, l, Field::HubId);
  r.nodeId = Take(bytes, l, Field::NodeId);
  r.bbsName = Take(bytes, l, Field::BbsName);
  r.phoneNumber = Take(bytes, l, Field::PhoneNumber);
  r.baudRate = Take(bytes, l, Field::BaudRate);
  r.sysopName = Take(bytes, l, Field::SysopName);
  return r;
}

int64_t CountFromLength(int64_t size, int length) {
  const int64_t whole = size / length;
  // Rounds up only when more than half an entry is left. For length 4, 7 bytes leave 3 and count
  // as 2, while 6 bytes leave 2 and count as 1.
  return 2 * (size % length) > length ? whole + 1 : whole;
}

void ReadRecord(Door& door, long number, int length, int location, std::string& bytes, long entry) {
  const auto len = static_cast<size_t>(length);
  StepWhat what{door.dataName, "read of record", number};
  // A positive entry is the place in the loaded order that gave the number; an index entry without
  // digits gives 0 and ends up here.
  if (number < 1 && entry > 0 && !door.orderFrom.empty()) {
    // The record file is not at fault: the index entry is.
    what = {door.orderFrom, "entry", entry,
            "names record " + std::to_string(number) + ", which is no record of " +
                (door.dataName.empty() ? std::string("its record file") : door.dataName)};
  }
  RunStep(door, location, what, [&]() -> FileStatus {
    bytes.assign(len, ' ');
    // Stops before the offset below could turn negative.
    if (number < 1) return err::kBadRecordNumber;
    if (!door.dataChannel) return err::kBadFileNumber;
    size_t got = 0;
    // Numbers start at 1, so with 100-byte records number 3 is read at offset 200.
    const FileStatus status = door.dataChannel->ReadAt((number - 1) * static_cast<int64_t>(length),
                                                       bytes.data(), len, got);
    if (status.code != 0) {
      // A failed read may have left bytes behind; blanks keep them from being decoded if the route
      // skips the failure.
      bytes.assign(len, ' ');
      return status;
    }
    // Past the end of the file, or the missing part of a partial record.
    std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), ' ');
    return {};
  });
}

}  // namespace zvl
