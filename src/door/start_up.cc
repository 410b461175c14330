#include <memory>
#include <string>
#include <string_view>

#include "core/door.h"
#include "core/error_route.h"
#include "data/data_files.h"
#include "data/internet_file.h"
#include "data/record_files.h"
#include "door/good_bye.h"
#include "door/screens.h"
#include "door/title_screens.h"

namespace zvl {

namespace {

// " (it holds state.dat, ...: the door's file names are upper case)" for
// missing files that are there in another letter case, else empty.
std::string OtherCaseHint(Door& door, std::string_view missing) {
  std::string found;
  for (const std::string_view name : kDataFileNames) {
    if (missing.find(name) == std::string_view::npos) continue;
    const std::string other = door.files.OtherCase(std::string(name));
    if (other.empty()) continue;
    found += (found.empty() ? "" : ", ") + other;
  }
  if (found.empty()) return found;
  return " (it holds " + found + ": the door's file names are upper case)";
}

}  // namespace

void StartUp(Door& door) {
  DoorKit& kit = door.kit;
  kit.doorTitle = "Zolvane List";
  kit.doorShortName = "ZVLDOOR";
  // The version screen's own text, not the programs' version (kit/version.h).
  kit.doorVersion = "2.00";
  kit.kitStartFlag = 1;

  // Armed first, so a failure while the kit opens already has a route.
  door.route = ErrorRoute::RunTime;
  kit.KitOpenDoor();
  // The data channel is the door's file number 1: nothing of the kit's may
  // be left open on it.
  CloseDataChannel(door);

  if (!kit.callerName1.empty() && !kit.callerName2.empty()) {
    kit.userName = kit.callerName1;
    kit.userName2 = kit.callerName2;
  }

  // Both orders at full size, once; nothing later allocates them again.
  if (!door.stateOrder) door.stateOrder = std::make_unique<RecordOrder>();
  if (!door.hubOrder) door.hubOrder = std::make_unique<RecordOrder>();
  door.stateDataOk = 0;
  door.hubDataOk = 0;

  // The title goes under whatever the BBS left on the screen.
  kit.outText.clear();
  for (int i = 0; i < 3; ++i) kit.KitShowLine();
  ShowTitleBanner(door);
  kit.KitShowLine();
  ShowVersionScreen(door);
  kit.KitShowLine();
  WaitThreeSeconds(door);

  // The visit reads the directory as it is now, before its first record:
  // each file is opened once, here, and a failed open is told where the
  // door would have opened it. Not before the title, which the caller then
  // gets without waiting on the data folder.
  door.files.Hold(kDirectoryFileNames);
  // Probe both record files; a file that fails leaves its flag at 0.
  door.missingAtStartUp.clear();
  door.openContext = OpenContext::StartUp;
  OpenStateFile(door);
  CloseDataChannel(door);
  door.openContext = OpenContext::StartUp;
  OpenHubFile(door);
  door.openContext = OpenContext::None;
  CloseDataChannel(door);

  // The opens leave their own trap armed.
  door.route = ErrorRoute::RunTime;
  if (!door.missingAtStartUp.empty()) {
    kit.sysopLog().Visit(LogLevel::Warning, "no " + door.missingAtStartUp + " in " +
                                                door.files.Where() +
                                                OtherCaseHint(door, door.missingAtStartUp) +
                                                ": run " + CheckCommand(door));
  }
  WarnOfWrongSizes(door);
  OpenInternetFile(door);
}

}  // namespace zvl
