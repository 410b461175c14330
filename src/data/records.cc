#include "data/records.h"

#include <algorithm>

#include "door/door.h"
#include "door/error_route.h"
#include "door/errors.h"

namespace zvl {
namespace {

// Takes the next `width` bytes of a record; what the record lacks is blank.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
  std::string Take(size_t width) {
    std::string field(width, ' ');
    if (offset_ < bytes_.size()) {
      bytes_.substr(offset_, width).copy(field.data(), width);
    }
    offset_ += width;
    return field;
  }

 private:
  std::string_view bytes_;
  size_t offset_ = 0;
};

}  // namespace

StateRecord DecodeStateRecord(std::string_view bytes) {
  FieldReader in(bytes);
  StateRecord r;
  r.state = in.Take(5);
  r.city = in.Take(15);
  r.hubId = in.Take(8);
  r.nodeId = in.Take(8);
  r.bbsName = in.Take(30);
  r.phoneNumber = in.Take(14);
  r.sysopName = in.Take(29);
  return r;
}

HubRecord DecodeHubRecord(std::string_view bytes) {
  FieldReader in(bytes);
  HubRecord r;
  r.hubId = in.Take(8);
  r.nodeId = in.Take(8);
  r.bbsName = in.Take(30);
  r.phoneNumber = in.Take(14);
  r.baudRate = in.Take(10);
  r.sysopName = in.Take(29);
  return r;
}

std::string_view FieldText(const StateRecord& record, RecordField field) {
  switch (field) {
    case RecordField::State:
      return record.state;
    case RecordField::City:
      return record.city;
    case RecordField::HubId:
      return record.hubId;
    case RecordField::NodeId:
      return record.nodeId;
    case RecordField::BbsName:
      return record.bbsName;
    case RecordField::PhoneNumber:
      return record.phoneNumber;
    case RecordField::BaudRate:
      break;
  }
  return {};
}

std::string_view FieldText(const HubRecord& record, RecordField field) {
  switch (field) {
    case RecordField::HubId:
      return record.hubId;
    case RecordField::NodeId:
      return record.nodeId;
    case RecordField::BbsName:
      return record.bbsName;
    case RecordField::PhoneNumber:
      return record.phoneNumber;
    case RecordField::BaudRate:
      return record.baudRate;
    case RecordField::State:
    case RecordField::City:
      break;
  }
  return {};
}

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
  return 2 * (size % length) > length ? whole + 1 : whole;
}

void ReadRecord(Door& door, long number, int length, int location, std::string& bytes) {
  const auto len = static_cast<size_t>(length);
  RunStep(door, location, [&] {
    bytes.assign(len, ' ');
    if (number < 1) return err::kBadRecordNumber;
    if (!door.dataChannel) return err::kBadFileNumber;
    size_t got = 0;
    const int code = door.dataChannel->ReadAt((number - 1) * static_cast<int64_t>(length),
                                              bytes.data(), len, got);
    if (code != 0) {
      bytes.assign(len, ' ');
      return code;
    }
    // Past the end of the file, or the missing part of a partial record.
    std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), ' ');
    return 0;
  });
}

}  // namespace zvl
