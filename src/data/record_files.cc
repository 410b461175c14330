#include "data/record_files.h"

#include <cstdint>

#include "core/door.h"
#include "core/error_route.h"
#include "core/errors.h"
#include "core/screen_text.h"
#include "data/records.h"
#include "directory/records.h"

namespace zvl {
namespace {

// The two record files differ only in these values.
struct RecordFileRow {
  const RecordLayout& layout;
  int16_t Door::*count;
  int Door::*flag;
  ErrorRoute trap;
  int openLocation;
  int countLocation;
};

constexpr RecordFileRow kStateFile = {kStateLayout,        &Door::stateCount,
                                      &Door::stateDataOk,  ErrorRoute::StateTrap,
                                      loc::kOpenStateFile, loc::kCountStateFile};
constexpr RecordFileRow kHubFile = {kHubLayout,          &Door::hubCount,   &Door::hubDataOk,
                                    ErrorRoute::HubTrap, loc::kOpenHubFile, loc::kCountHubFile};

// Arms the file's trap, opens the file read-only on the data channel and
// counts its records from the length alone. A failure goes to the trap,
// which either abandons the open (start-up, pager) or ends the door.
void OpenRecordFile(Door& door, const RecordFileRow& row) {
  const std::string file(row.layout.file);
  door.route = row.trap;
  CloseDataChannel(door);
  if (RunStep(door, row.openLocation, {file, "open"},
              [&] { return door.files.OpenRead(file, door.dataChannel); }) != StepResult::Done) {
    return;
  }
  door.dataName = file;
  int64_t count = 0;
  if (RunStep(door, row.countLocation, {file, "size"}, [&]() -> FileStatus {
        int64_t size = 0;
        if (const FileStatus s = door.dataChannel->Size(size); s.code != 0) return s;
        count = CountFromLength(size, row.layout.length);
        return count > INT16_MAX ? err::kOverflow : 0;
      }) != StepResult::Done) {
    return;
  }
  door.*row.count = static_cast<int16_t>(count);
  door.*row.flag = 1;
}

}  // namespace

void OpenStateFile(Door& door) { OpenRecordFile(door, kStateFile); }

void OpenHubFile(Door& door) { OpenRecordFile(door, kHubFile); }

void CloseDataChannel(Door& door) {
  door.dataChannel.reset();
  door.dataName.clear();
}

ScreenId ShowNoDataNotice(Door& door) {
  DoorKit& kit = door.kit;
  kit.textColor = 4;
  kit.outText = "There is currently no data in this option";
  ShowCentredLineGap(door);
  kit.textColor = 2;
  kit.outText = "Please tell your SysOp to install the data";
  ShowCentredLineGap(door);
  kit.KitPause();
  return ScreenId::MainMenu;
}

}  // namespace zvl
