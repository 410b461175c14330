// Arbitrary bytes as STATE.DAT, HUB.DAT and a sort index, through the opens
// and counts, index loading, a search and both record screens: never a
// crash, counts follow the file lengths, orders only name records in range.
//
// Input: [option][key length][state length, 2 bytes][hub length, 2 bytes]
// [key][STATE.DAT][HUB.DAT][the rest: the index].
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browse/list_by_options.h"
#include "browse/record_screens.h"
#include "browse/search.h"
#include "core/door.h"
#include "core/errors.h"
#include "data/index_file.h"
#include "data/record_files.h"
#include "data/records.h"
#include "door/good_bye.h"
#include "kit/door_kit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/mem_file_system.h"
#include "tests/support/scripted_channel.h"

namespace {

using zvl::Door;
using zvl::List;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}
  unsigned Byte() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0; }
  std::string_view Take(size_t n) {
    const std::string_view part = bytes_.substr(at_, n);
    at_ += part.size();
    return part;
  }
  std::string_view Rest() { return Take(bytes_.size()); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// Runs `step`; an end of the door (a route that gave up) is an outcome, not
// a failure, and only the statuses a route can give are allowed.
template <class Step>
bool Survives(Step&& step) {
  try {
    step();
    return true;
  } catch (const zvl::KitHandBack& end) {
    if (end.status != zvl::kExitGoodBye && end.status != zvl::kExitFatalError &&
        end.status != zvl::kExitCallerGone) {
      __builtin_trap();
    }
    return false;
  }
}

void CheckOrder(const zvl::RecordOrder& order, int n, int count) {
  int last = 0;
  for (int i = 1; i <= n; ++i) {
    const int k = order[static_cast<size_t>(i)];
    if (k <= last || k > count) __builtin_trap();  // ascending, within the file
    last = k;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const unsigned optionByte = in.Byte();
  const unsigned keyLength = in.Byte() % 8;
  const size_t stateLength = in.Byte() << 8 | in.Byte();
  const size_t hubLength = in.Byte() << 8 | in.Byte();
  const std::string key(in.Take(keyLength));

  zvl::testing::MemFileSystem files;
  files.files["STATE.DAT"] = in.Take(stateLength);
  files.files["HUB.DAT"] = in.Take(hubLength);
  const List list = (optionByte & 0x80) != 0 ? List::Hub : List::State;
  const zvl::ListOption& option = zvl::ListOptionFor(list, static_cast<int>(optionByte & 0x0F));
  files.files[std::string(option.order.indexFile)] = in.Rest();

  zvl::testing::FakeClock clock;
  zvl::testing::ScriptedChannel channel(clock);
  channel.HangUpAtEnd();
  zvl::DoorKit kit(channel, clock, zvl::CallerInfo{});
  Door door(kit, files);
  door.consoleLine = [](std::string_view) {};
  door.goodByeScreen = zvl::ShowGoodBye;
  kit.KitOpenDoor();
  door.stateOrder = std::make_unique<zvl::RecordOrder>();
  door.hubOrder = std::make_unique<zvl::RecordOrder>();

  // Opens as at start-up: the count comes from the length alone.
  Survives([&] {
    door.openContext = zvl::OpenContext::StartUp;
    zvl::OpenStateFile(door);
    zvl::CloseDataChannel(door);
    door.openContext = zvl::OpenContext::StartUp;
    zvl::OpenHubFile(door);
    door.openContext = zvl::OpenContext::None;
    zvl::CloseDataChannel(door);
  });
  door.route = zvl::ErrorRoute::RunTime;
  if (door.stateDataOk != 1 || door.hubDataOk != 1) __builtin_trap();  // both files exist
  const auto sizeOf = [&](const char* name) {
    return static_cast<int64_t>(files.files[name].size());
  };
  if (door.stateCount != zvl::CountFromLength(sizeOf("STATE.DAT"), zvl::kStateRecordLength) ||
      door.hubCount != zvl::CountFromLength(sizeOf("HUB.DAT"), zvl::kHubRecordLength)) {
    __builtin_trap();
  }
  const int count = list == List::State ? door.stateCount : door.hubCount;
  zvl::RecordOrder& order = list == List::State ? *door.stateOrder : *door.hubOrder;

  // The whole index, then every record it names, on its record screen.
  int16_t loaded = 0;
  if (Survives(
          [&] { loaded = zvl::LoadIndex(door, std::string(option.order.indexFile), order); })) {
    const auto expect = zvl::CountFromLength(
        static_cast<int64_t>(files.files[std::string(option.order.indexFile)].size()),
        zvl::kIndexEntryLength);
    if (loaded != std::min<int64_t>(expect, zvl::kOrderSize)) __builtin_trap();
  }
  if (door.indexChannel) __builtin_trap();  // closed after every load
  const size_t length = list == List::State ? zvl::kStateRecordLength : zvl::kHubRecordLength;
  Survives([&] {
    if (list == List::State) {
      zvl::OpenStateFile(door);
    } else {
      zvl::OpenHubFile(door);
    }
    std::string bytes;
    for (int i = 1; i <= loaded && i <= 64; ++i) {
      const int k = order[static_cast<size_t>(i)];
      if (k < 0 || k > 9999) __builtin_trap();  // four digits at most
      if (k == 0) continue;                     // a bad record number ends the door
      zvl::ReadRecord(door, k, static_cast<int>(length),
                      list == List::State ? zvl::loc::kPagerReadState : zvl::loc::kPagerReadHub,
                      bytes);
      if (bytes.size() != length) __builtin_trap();
      if (list == List::State) {
        zvl::ShowStateRecord(door, zvl::DecodeStateRecord(bytes));
      } else {
        zvl::ShowHubRecord(door, zvl::DecodeHubRecord(bytes));
      }
      kit.KitShowLine();
    }
    zvl::CloseDataChannel(door);
  });

  // A search over the same file: matches ascending, in range, at most the
  // order's size.
  door.route = zvl::ErrorRoute::RunTime;
  int16_t found = 0;
  if (Survives([&] { found = zvl::SearchRecords(door, option, key); })) {
    if (found < 0 || found > std::min(count, zvl::kOrderSize)) __builtin_trap();
    CheckOrder(order, found, count);
    if (door.dataChannel) __builtin_trap();  // a scan leaves the channel closed
  }
  return 0;
}
