#include "browse/record_pieces.h"
#include "browse/record_screens.h"
#include "core/door.h"

namespace zvl {
void ShowHubRecord(Door& door, const HubRecord& record) {
  DoorKit& kit = door.kit;
  ShowLastPiece(kit, 1, "HUB       Node ID   BBS Name");
  ShowPiece(kit, 2, record.hubId + "  ");
  ShowPiece(kit, 5, record.nodeId + "  ");
  ShowPiece(kit, 3, record.bbsName);
  // A BBS that names itself as its hub: all eight bytes, case and blanks count.
  if (record.hubId == record.nodeId) {
    kit.outText = "  << Hub? >>";
    kit.alertNext = 1;
    kit.KitShow();
  }
  kit.KitShowLine();
  ShowLastPiece(kit, 1, "Phone Number    Baud        Sysop Name");
  ShowPiece(kit, 7, record.phoneNumber + "  ");
  ShowPiece(kit, 2, record.baudRate + "  ");
  ShowLastPiece(kit, 7, record.sysopName);
}

}  // namespace zvl
