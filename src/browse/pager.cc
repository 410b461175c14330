#include "browse/pager.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "browse/internet_lines.h"
#include "browse/record_screens.h"
#include "core/door.h"
#include "core/errors.h"
#include "core/idle_timer.h"
#include "core/record_order.h"
#include "core/screen_text.h"
#include "core/wait_for_choice.h"
#include "data/record_files.h"
#include "data/records.h"
#include "directory/orders.h"

namespace zvl {
namespace {

// A record's screen, and its address under it when the directory has one.
void ShowStateBytes(Door& door, std::string_view bytes, long number) {
  const StateRecord record = DecodeStateRecord(bytes);
  ShowStateRecord(door, record);
  ShowInternetLinesOf(door, number, record.nodeId);
}

void ShowHubBytes(Door& door, std::string_view bytes, long number) {
  const HubRecord record = DecodeHubRecord(bytes);
  ShowHubRecord(door, record);
  ShowInternetLinesOf(door, number, record.nodeId);
}

// The two pagers differ only in these values.
struct PagerRow {
  std::unique_ptr<RecordOrder> Door::*order;
  void (*open)(Door&);
  int recordLength;
  int readLocation;
  void (*show)(Door&, std::string_view, long);
  int16_t Door::*count;  // limits Previous
};

constexpr PagerRow kStatePager = {&Door::stateOrder,    OpenStateFile,  kStateRecordLength,
                                  loc::kPagerReadState, ShowStateBytes, &Door::stateCount};
constexpr PagerRow kHubPager = {&Door::hubOrder,    OpenHubFile,  kHubRecordLength,
                                loc::kPagerReadHub, ShowHubBytes, &Door::hubCount};

// The pager's keys, N, P, R, E and M, in either case, as capitals.
std::optional<char> PagerKey(const std::string& key) {
  if (key.size() != 1) return std::nullopt;
  const char c = key[0] >= 'a' && key[0] <= 'z' ? static_cast<char>(key[0] - 'a' + 'A') : key[0];
  if (std::string_view("NPREM").find(c) == std::string_view::npos) return std::nullopt;
  return c;
}

// A wrap message waits in outText until the next record's first line end.
void QueueWrapMessage(Door& door, const char* text) {
  EndLineGap(door);
  door.kit.textColor = 4;
  door.kit.outText = text;
  door.kit.alertNext = 1;
}

}  // namespace

PagerResult RecordPager(Door& door, List list) {
  const PagerRow& row = list == List::State ? kStatePager : kHubPager;
  DoorKit& kit = door.kit;
  const RecordOrder& order = *(door.*row.order);

  kit.KitClearScreen();
  CloseDataChannel(door);
  door.openContext = OpenContext::Pager;
  row.open(door);
  door.openContext = OpenContext::None;

  // An empty order names no record; there is nothing to page.
  if (door.orderCount < 1) return PagerResult::Exit;
  const int last = std::min<int>(door.orderCount, kOrderSize);
  int position = 1;
  std::string bytes;
  for (;;) {
    const long number = order[static_cast<size_t>(position)];
    ReadRecord(door, number, row.recordLength, row.readLocation, bytes, position);
    EndLineGap(door);
    row.show(door, bytes, number);
    kit.KitShowLine();
    kit.outText = "(" + MinutesText(kit.minutesLeft) +
                  " min.), (N)ext, (P)revious, (R)estart, (E)xit, (M)enu ";
    kit.KitShow();

    switch (WaitForChoice(door, PagerKey)) {
      case 'N':
        if (++position > last) {
          QueueWrapMessage(door, ">>> end of search data <<<");
          position = 1;
        }
        break;
      case 'P': {
        if (--position < 1) {
          QueueWrapMessage(door, ">>> start of search data <<<");
          position = last;
        }
        // An index longer than its file steps back to the file's last
        // record; an empty file leaves the position alone rather than at 0.
        const int records = door.*row.count;
        if (records >= 1 && position > records) position = records;
        break;
      }
      case 'R':
        position = 1;
        break;
      case 'E':
        return PagerResult::Exit;
      default:
        CloseDataChannel(door);
        return PagerResult::Menu;
    }
  }
}

void ShowListHeader(Door& door, List list) {
  StartScreen(door);
  const std::span<const ListByOrder> orders = OrdersOf(list);
  const int number = door.optionNumber;
  const std::string_view name = number >= 1 && number <= static_cast<int>(orders.size())
                                    ? InfoOf(orders[static_cast<size_t>(number - 1)].field).name
                                    : std::string_view();
  door.kit.outText =
      "( Zolvane " + std::string(LayoutOf(list).name) + " List - By " + std::string(name) + " )";
  ShowCentredLineGap(door);
}

void ShowWorkingNotice(Door& door) {
  EndLineGap(door);
  door.kit.textColor = 2;
  door.kit.outText = "Working! Please Wait!";
  ShowCentredLine(door);
  // On the caller's screen now, not with the results: that is its point.
  door.kit.Flush();
}

}  // namespace zvl
