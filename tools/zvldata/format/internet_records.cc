/*
 * Matches the address file's fixed-length records to a list's records by position, giving one
 * address for each list record or the text column of a dump. ReadInternetFile fetches the bytes,
 * AddressesOf decodes them and notes what is wrong, and InternetColumn runs the two in that order.
 * AddressesOf leaves a faulty record's address empty and goes on, while InternetColumn gives up
 * the whole column on any fault.
 */
#include "zvldata/format/internet_records.h"

#include <cerrno>
#include <cstring>

#include "zvldata/base/folder.h"
#include "zvldata/base/text.h"
#include "zvldata/format/internet_text.h"
#include "zvldata/format/records.h"

namespace zvldata {

using zvl::kInternetRecordLength;

std::vector<zvl::InternetAddress> AddressesOf(std::string_view internet, std::string_view records,
                                              const zvl::RecordLayout& layout,
                                              InternetFaults& faults) {
  faults = InternetFaults{};
  const auto length = static_cast<size_t>(layout.length);
  const size_t count = records.size() / length;
  std::vector<zvl::InternetAddress> addresses(count);
  // No bytes stand for a directory without addresses, so this comes before the size checks, which
  // would otherwise report 0 records as a mismatch.
  if (internet.empty()) return addresses;
  const auto recordLength = static_cast<size_t>(kInternetRecordLength);
  const size_t have = internet.size() / recordLength;
  // A wrong size is noted but does not stop the reading. With 3 list records and 2 whole address
  // records, the first two are still decoded and the third stays empty.
  if (internet.size() % recordLength != 0) {
    faults.size = std::to_string(internet.size()) + " bytes is not a whole number of " +
                  std::to_string(kInternetRecordLength) + "-byte records";
  } else if (have != count) {
    faults.size = "holds " + std::to_string(have) + " records for the " + std::to_string(count) +
                  " of " + std::string(layout.file);
  }
  for (size_t k = 0; k < count && k < have; ++k) {
    const int number = static_cast<int>(k) + 1;
    zvl::InternetRecord record;
    const std::string why =
        zvl::DecodeInternetRecord(internet.substr(k * recordLength, recordLength), record);
    if (!why.empty()) {
      // Tested before the push, so the reason kept belongs to damaged.front(), the record
      // InternetColumn names with it.
      if (faults.damaged.empty()) faults.firstDamaged = why;
      faults.damaged.push_back(number);
      continue;
    }
    const std::string_view id =
        FieldOf(records.substr(k * length, length), layout, zvl::Field::NodeId);
    // Position alone does not prove a match: after the list's records move, a sound address record
    // may sit at another system's place.
    if (record.nodeId != id) {
      if (faults.otherBbs.empty()) {
        faults.firstOtherBbs = "node ID \"" + ShownInMessage(record.nodeId, 8) + "\" where " +
                               std::string(layout.file) + " has \"" + ShownInMessage(id, 8) + "\"";
      }
      faults.otherBbs.push_back(number);
      continue;
    }
    addresses[k] = std::move(record.address);
  }
  return addresses;
}

bool ReadInternetFile(const Folder& dir, std::string& bytes, bool& present, std::string& error) {
  bytes.clear();
  present = false;
  int code = 0;
  if (dir.Read(zvl::kInternetFile, bytes, code, kMaxInternetBytes)) {
    present = true;
    return true;
  }
  // Drops whatever a failed read left, since a missing file is a success below and must read as no
  // bytes.
  bytes.clear();
  if (code == ENOENT) return true;
  error = dir.PathOf(zvl::kInternetFile) + ": " +
          (code == EFBIG ? "larger than " + std::to_string(kMaxInternetBytes) +
                               " bytes, a record for more BBSes than a list holds"
                         : std::string(std::strerror(code)));
  return false;
}

bool InternetColumn(const Folder& dir, std::string_view records, const zvl::RecordLayout& layout,
                    std::vector<std::string>& texts, std::string& error) {
  texts.clear();
  std::string bytes;
  bool present = false;
  if (!ReadInternetFile(dir, bytes, present, error)) return false;
  InternetFaults faults;
  const std::vector<zvl::InternetAddress> addresses = AddressesOf(bytes, records, layout, faults);
  if (faults.any()) {
    const std::string why = !faults.size.empty() ? faults.size
                            : !faults.damaged.empty()
                                ? "record " + std::to_string(faults.damaged.front()) +
                                      " is not sound (" + faults.firstDamaged + ")"
                                : "record " + std::to_string(faults.otherBbs.front()) +
                                      " is another BBS's (" + faults.firstOtherBbs + ")";
    error = dir.PathOf(zvl::kInternetFile) + ": " + why +
            "; zvldata check tells the rest; remove it to dump without the addresses";
    return false;
  }
  bool any = false;
  for (const zvl::InternetAddress& a : addresses) any = any || !a.empty();
  // Empty texts mean no column at all. Once one record has an address, each record gets an entry,
  // blank or not, so texts[k] stays with record k + 1.
  if (!any) return true;
  texts.reserve(addresses.size());
  for (const zvl::InternetAddress& a : addresses) texts.push_back(InternetFlagsText(a));
  return true;
}

}  // namespace zvldata
