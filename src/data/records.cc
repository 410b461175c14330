/*
 * Turns the fixed-width bytes of state and hub records into named fields, and fetches those bytes
 * by record number. One table per record type says where each searchable field lies, and the
 * decoders take their places from it, so a changed offset moves decoding and searching together.
 * ReadRecord pads whatever it could not read with blanks, and Take does the same for a short view,
 * so decoded fields keep their full width.
 */
#include "data/records.h"

#include <algorithm>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"

namespace zvl {
namespace {

// The sysop's name is shown but never searched.
constexpr FieldPlace kStateSysop{80, 29};
// Ends at byte 99 of the 103-byte record; the decoder leaves the last four bytes out.
constexpr FieldPlace kHubSysop{70, 29};

// The field's bytes; what the record lacks is blank.
std::string Take(std::string_view bytes, FieldPlace place) {
  std::string field(place.width, ' ');
  // substr throws for an offset past the end, so this test must come first. With 30 bytes and the
  // place {28, 8}, two bytes are copied and six blanks stay.
  if (place.offset < bytes.size())
    bytes.substr(place.offset, place.width).copy(field.data(), place.width);
  return field;
}

}  // namespace

StateRecord DecodeStateRecord(std::string_view bytes) {
  StateRecord r;
  r.state = Take(bytes, StateFieldPlace(RecordField::State));
  r.city = Take(bytes, StateFieldPlace(RecordField::City));
  r.hubId = Take(bytes, StateFieldPlace(RecordField::HubId));
  r.nodeId = Take(bytes, StateFieldPlace(RecordField::NodeId));
  r.bbsName = Take(bytes, StateFieldPlace(RecordField::BbsName));
  r.phoneNumber = Take(bytes, StateFieldPlace(RecordField::PhoneNumber));
  r.sysopName = Take(bytes, kStateSysop);
  return r;
}

HubRecord DecodeHubRecord(std::string_view bytes) {
  HubRecord r;
  r.hubId = Take(bytes, HubFieldPlace(RecordField::HubId));
  r.nodeId = Take(bytes, HubFieldPlace(RecordField::NodeId));
  r.bbsName = Take(bytes, HubFieldPlace(RecordField::BbsName));
  r.phoneNumber = Take(bytes, HubFieldPlace(RecordField::PhoneNumber));
  r.baudRate = Take(bytes, HubFieldPlace(RecordField::BaudRate));
  r.sysopName = Take(bytes, kHubSysop);
  return r;
}

// Each offset is the sum of the widths before it: 5 + 15 puts the hub ID at 20, and 66 + 14 ends
// the phone number at 80, where the sysop's name starts.
FieldPlace StateFieldPlace(RecordField field) {
  switch (field) {
    case RecordField::State:
      return {0, 5};
    case RecordField::City:
      return {5, 15};
    case RecordField::HubId:
      return {20, 8};
    case RecordField::NodeId:
      return {28, 8};
    case RecordField::BbsName:
      return {36, 30};
    case RecordField::PhoneNumber:
      return {66, 14};
    case RecordField::BaudRate:
      break;
  }
  return {};
}

FieldPlace HubFieldPlace(RecordField field) {
  switch (field) {
    case RecordField::HubId:
      return {0, 8};
    case RecordField::NodeId:
      return {8, 8};
    case RecordField::BbsName:
      return {16, 30};
    case RecordField::PhoneNumber:
      return {46, 14};
    case RecordField::BaudRate:
      return {60, 10};
    case RecordField::State:
    case RecordField::City:
      break;
  }
  return {};
}

int64_t CountFromLength(int64_t size, int length) {
  const int64_t whole = size / length;
  // Doubling the tail compares it with half a record without fractions. At length 126 a tail of 63
  // gives 126 and is dropped, while 64 gives 128 and adds a record.
  return 2 * (size % length) > length ? whole + 1 : whole;
}

void ReadRecord(Door& door, long number, int length, int location, std::string& bytes, long entry) {
  const auto len = static_cast<size_t>(length);
  StepWhat what{door.dataName, "read of record", number};
  if (number < 1 && entry > 0 && !door.orderFrom.empty()) {
    // The record file is not at fault: the index entry is.
    what = {door.orderFrom, "entry", entry,
            "names record " + std::to_string(number) + ", which is no record of " +
                (door.dataName.empty() ? std::string("its record file") : door.dataName)};
  }
  RunStep(door, location, what, [&]() -> FileStatus {
    // Blanks go in first, so the early returns below leave nothing of an earlier record in a
    // reused buffer.
    bytes.assign(len, ' ');
    if (number < 1) return err::kBadRecordNumber;
    if (!door.dataChannel) return err::kBadFileNumber;
    size_t got = 0;
    // Records count from 1: record 3 of 126 bytes starts at byte 252.
    const FileStatus status = door.dataChannel->ReadAt((number - 1) * static_cast<int64_t>(length),
                                                       bytes.data(), len, got);
    if (status.code != 0) {
      bytes.assign(len, ' ');
      return status;
    }
    // Past the end of the file, or the missing part of a partial record.
    std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), ' ');
    return {};
  });
}

}  // namespace zvl
