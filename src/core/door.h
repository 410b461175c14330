#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "core/idle_timer.h"
#include "core/record_order.h"
#include "core/screen_id.h"
#include "core/settings.h"
#include "kit/door_kit.h"

namespace zvl {

struct ListOption;

// Which error route is active: the door-wide handler or a record file's trap.
enum class ErrorRoute { RunTime, StateTrap, HubTrap };

// Why a record file is being opened.
enum class OpenContext { None, StartUp, Pager };

// Everything the door keeps for the whole run. Screens and steps take it by
// reference; the kit's shared variables live in `kit`.
struct Door {
  Door(DoorKit& doorKit, FileSystem& fileSystem, DoorSettings doorSettings = {})
      : kit(doorKit), files(fileSystem), settings(std::move(doorSettings)) {}

  DoorKit& kit;
  FileSystem& files;
  DoorSettings settings;

  // Error route (see error_route.h).
  ErrorRoute route = ErrorRoute::RunTime;
  bool inHandler = false;  // a failure while handling one is not handled again
  // The failing step as the sysop's log names it ("/var/lib/zvl/STATE.DAT:
  // read of record 12 failed: Input/output error"), set while a failure is
  // handled.
  std::string failingStep;
  std::string failingFile;  // the data file of that step, empty for others
  // Record files not found at start-up, reported together in one line.
  std::string missingAtStartUp;
  // The local console for the fatal report when the kit cannot show text:
  // one call per line, no line end. Empty: the sysop's log, as errors.
  std::function<void(std::string_view)> consoleLine;

  IdleTimer idle;

  // Directory data, created at start-up and kept to the end.
  std::unique_ptr<RecordOrder> stateOrder;
  std::unique_ptr<RecordOrder> hubOrder;
  int16_t orderCount = 0;
  std::string orderFrom;  // the index that filled the order last; empty: a search
  int16_t stateCount = 0;
  int16_t hubCount = 0;
  int stateDataOk = 0;
  int hubDataOk = 0;
  OpenContext openContext = OpenContext::None;
  std::unique_ptr<ReadFile> dataChannel;   // STATE.DAT or HUB.DAT
  std::unique_ptr<ReadFile> indexChannel;  // one sort index file
  std::string dataName;                    // the file on dataChannel
  std::string indexName;                   // the file on indexChannel
  // INTERNET.DAT, kept from start-up when the directory has one, and read a
  // record at a time beside the record on show, outside the error route: a
  // fault in it only leaves records without their addresses.
  std::unique_ptr<ReadFile> internetFile;
  bool internetFaultLogged = false;  // the sysop's log has one line of it per visit

  // Browsing.
  const ListOption* option = nullptr;  // the List By option being run
  int optionNumber = 0;
  std::string searchKey;
  std::string compareKey;
  // What a search reads the record file into: made at the first search
  // and kept, so no search allocates or clears it again.
  std::unique_ptr<char[]> scanBuffer;

  // Where the help menu goes back to.
  ScreenId helpReturn = ScreenId::MainMenu;

  // The good-bye screen, installed by the program before start-up: the idle
  // limit and the database error screen, which sit below the screens, end
  // the visit through it (see LeaveThroughGoodBye).
  void (*goodByeScreen)(Door&) = nullptr;
};

// Runs the door from start-up to its end and returns the exit status.
int RunDoor(Door& door);

}  // namespace zvl
