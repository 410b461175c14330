/*
 * Draws one decoded state record as two headed lines, sending each value as its own coloured
 * piece.
 */
#include "browse/record_pieces.h"
#include "browse/record_screens.h"
#include "core/door.h"

namespace zvl {
void ShowStateRecord(Door& door, const StateRecord& record) {
  DoorKit& kit = door.kit;
  ShowLastPiece(kit, 1, "State  City             Hub ID    Node ID");
  ShowPiece(kit, 2, record.state + "  ");
  ShowPiece(kit, 5, record.city + "  ");
  ShowPiece(kit, 3, record.hubId + "  ");
  ShowLastPiece(kit, 7, record.nodeId);
  ShowLastPiece(kit, 1, "BBS Name                        Phone Number    Sysop Name");
  ShowPiece(kit, 7, record.bbsName + "  ");
  // The heading gives the phone number 16 columns: 14 characters plus these two blanks.
  ShowPiece(kit, 2, record.phoneNumber + "  ");
  ShowLastPiece(kit, 7, record.sysopName);
}

}  // namespace zvl
