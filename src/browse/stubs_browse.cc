// Placeholders until browsing lands; each is replaced by its own file.
#include "browse/list_options.h"
#include "data/index_file.h"
#include "data/record_files.h"
#include "door/door.h"

namespace zvl {

struct ListOption {
  int unused;
};

void OpenStateFile(Door&) {}
void OpenHubFile(Door&) {}
// Destroys the open file and leaves the pointer null, so a second call does nothing.
void CloseDataChannel(Door& door) { door.dataChannel.reset(); }
ScreenId ShowNoDataNotice(Door&) { return ScreenId::MainMenu; }
// Reports no entries and leaves the order as it was.
int16_t LoadIndex(Door&, const std::string&, RecordOrder&) { return 0; }
void CloseIndexChannel(Door& door) { door.indexChannel.reset(); }
const ListOption& ListOptionFor(ListKind, int) {
  // Static, so the returned reference stays valid after the call.
  static const ListOption option{0};
  return option;
}
ScreenId RunListOption(Door&) { return ScreenId::MainMenu; }

}  // namespace zvl
