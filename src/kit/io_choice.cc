#include "kit/io_choice.h"

#include <array>

namespace zvl {
namespace {

using O = IoOption;
using W = IoWay;
using D = IoDrop;
constexpr std::nullopt_t kAny = std::nullopt;

// An option on the command line wins over anything the drop file says: a BBS
// can write comm type 2 and an open socket and still serve the door through
// its standard input and output (Magicka's stdio doors), or write comm type 0
// beside the caller's socket (WWIV's socket doors).
constexpr std::array kTable{
    IoChoiceRow{O::Connect, kAny, kAny, kAny, W::Connect, false,
                "ENiGMA\xC2\xBD socket style, WWIV SOCK_PORT and SOCK_UNIX"},
    IoChoiceRow{O::Socket, kAny, kAny, kAny, W::OptionSocket, true,
                "WWIV none (--socket %H), Synchronet socket doors (--socket %h)"},
    IoChoiceRow{O::Stdio, kAny, kAny, kAny, W::Stdio, false, "Magicka stdio = true"},
    IoChoiceRow{O::None, D::NotRead, kAny, kAny, W::Stdio, false, "before the drop file is read"},
    IoChoiceRow{O::None, D::Local, kAny, kAny, W::Stdio, false, "--local"},
    IoChoiceRow{O::None, D::Door32, true, true, W::DropSocket, true,
                "Magicka stdio = false, Synchronet socket doors"},
    IoChoiceRow{O::None, D::Door32, true, false, W::Stdio, false,
                "ENiGMA\xC2\xBD stdio (comm type 2, socket -1)"},
    IoChoiceRow{O::None, D::Door32, false, kAny, W::Stdio, false,
                "Synchronet standard I/O, WWIV STDIO, Envy (comm type 0)"},
    IoChoiceRow{O::None, D::Other, kAny, kAny, W::Stdio, false, "DOOR.SYS, DORINFOx.DEF"},
};

bool Fits(const std::optional<bool>& want, bool have) { return !want || *want == have; }

bool Matches(const IoChoiceRow& row, const IoFacts& facts) {
  return row.option == facts.option && (!row.drop || *row.drop == facts.drop) &&
         Fits(row.commType2, facts.commType == 2) && Fits(row.socketOpen, facts.socketOpen);
}

}  // namespace

std::span<const IoChoiceRow> IoChoiceTable() { return kTable; }

const IoChoiceRow& ChooseIo(const IoFacts& facts) {
  for (const IoChoiceRow& row : kTable) {
    if (Matches(row, facts)) return row;
  }
  // Every case has a row (the table's test walks them all); standard
  // input/output is the answer that needs nothing from the drop file.
  return kTable.back();
}

}  // namespace zvl
