// Arbitrary bytes as INTERNET.DAT, and as an entry's internet flags: never
// a crash; the door shows an address only where the record is sound and its
// BBS's, in lines of printable text within 79 columns; zvldata keeps only
// hosts it may hold, and the flags it writes read back the same.
//
// Input: [which node IDs match, 1 byte][flags length, 1 byte][flags, read as
// a nodelist entry's, comma-separated][the rest: INTERNET.DAT]. STATE.DAT
// and HUB.DAT hold one record for each whole record of INTERNET.DAT, with
// that record's node ID where the first byte's bit for it is set.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/internet_lines.h"
#include "core/door.h"
#include "data/internet_file.h"
#include "directory/internet.h"
#include "directory/records.h"
#include "kit/door_kit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/mem_file_system.h"
#include "tests/support/scripted_channel.h"
#include "zvldata/format/html_internet.h"
#include "zvldata/format/internet_records.h"
#include "zvldata/format/internet_text.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckAddress(const zvl::InternetAddress& address) {
  Check(address.links.size() <= static_cast<size_t>(zvl::kMaxLinks));
  Check(!address.mailOnly || !address.links.empty());
  for (const zvl::InternetLink& link : address.links) {
    Check(zvl::IsLinkHost(link.protocol, link.host));
    Check(link.port >= 0 && link.port <= zvl::kMaxPort);
  }
  // What dump writes, build reads back as it was; what build writes, the
  // door reads back as it was.
  std::vector<std::string> problems;
  const std::string text = zvldata::InternetFlagsText(address);
  Check(zvldata::ReadInternetFlags(zvldata::SplitFlags(text), zvldata::OtherFlags::kRefused,
                                   problems) == address);
  Check(problems.empty());
  zvl::InternetRecord record;
  Check(zvl::DecodeInternetRecord(zvl::EncodeInternetRecord("1/1", address), record).empty());
  Check(record.address == address);
}

// The door's bytes without its colour sequences and line ends: printable
// text only, no line of it past column 79.
void CheckShown(std::string_view out) {
  size_t column = 0;
  for (size_t at = 0; at < out.size(); ++at) {
    const auto b = static_cast<unsigned char>(out[at]);
    if (b == 0x1B) {
      const size_t m = out.find('m', at);
      Check(m != std::string_view::npos && out[at + 1] == '[');
      at = m;
      continue;
    }
    if (b == '\r' || b == '\n') {
      column = 0;
      continue;
    }
    Check(b >= 0x20 && b != 0x7F);
    Check(++column <= 79);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const unsigned match = in.empty() ? 0 : static_cast<unsigned char>(in[0]);
  in.remove_prefix(std::min<size_t>(1, in.size()));
  const size_t flagsLength = in.empty() ? 0 : static_cast<unsigned char>(in[0]);
  in.remove_prefix(std::min<size_t>(1, in.size()));
  const std::string_view flags = in.substr(0, flagsLength);
  in.remove_prefix(flags.size());
  const std::string internet(in);

  // The flags as a nodelist entry's.
  std::vector<std::string> problems;
  CheckAddress(zvldata::ReadInternetFlags(zvldata::SplitFlags(flags), zvldata::OtherFlags::kPassed,
                                          problems));
  for (const std::string& p : problems) {
    for (const char c : p) Check(c >= 0x20 && c < 0x7F);
  }

  // The lists INTERNET.DAT would belong to.
  const size_t length = zvl::kInternetRecordLength;
  const size_t records = std::min<size_t>(internet.size() / length, 8);
  std::string state, hub;
  std::vector<std::string> ids;
  for (size_t k = 0; k < records; ++k) {
    std::string id =
        (match >> k & 1) != 0 ? internet.substr(k * length, 8) : "99/" + std::to_string(k);
    id.resize(8, ' ');
    ids.push_back(id);
    std::string s(static_cast<size_t>(zvl::kStateLayout.length), ' ');
    s.replace(28, 8, id);
    state += s;
    std::string h(static_cast<size_t>(zvl::kHubLayout.length), ' ');
    h.replace(8, 8, id);
    hub += h;
  }
  zvldata::InternetFaults faults;
  const std::vector<zvl::InternetAddress> addresses =
      zvldata::AddressesOf(internet, state, zvl::kStateLayout, faults);
  Check(addresses.size() == records);
  for (const zvl::InternetAddress& a : addresses) CheckAddress(a);
  Check(zvldata::AddressesOf(internet, hub, zvl::kHubLayout, faults) == addresses);
  const std::string json =
      zvldata::InternetOptionJson(addresses) + zvldata::InternetRecordsJson(addresses);
  Check(json.find('<') == std::string::npos);

  // The door, reading each record's address beside it.
  zvl::testing::MemFileSystem files;
  files.files["INTERNET.DAT"] = internet;
  zvl::testing::FakeClock clock;
  zvl::testing::ScriptedChannel channel(clock);
  zvl::DoorKit kit(channel, clock, zvl::CallerInfo{});
  zvl::Door door(kit, files);
  kit.KitOpenDoor();
  kit.Flush();
  const size_t before = channel.output().size();
  zvl::OpenInternetFile(door);
  for (size_t k = 0; k < records + 1; ++k) {
    const std::string id = k < ids.size() ? ids[k] : std::string(8, ' ');
    const std::optional<zvl::InternetAddress> shown =
        zvl::InternetAddressOf(door, static_cast<long>(k) + 1, id);
    // The door shows what zvldata would: an address only where it is sound.
    Check(shown.has_value() == (k < records && !addresses[k].empty()));
    if (shown) {
      Check(*shown == addresses[k]);
      zvl::ShowInternetLines(door, *shown);
    }
  }
  kit.Flush();
  CheckShown(std::string_view(channel.output()).substr(before));
  return 0;
}
