/*
 * Runs ChooseIo over every combination of the listed options, drop file kinds, comm types and
 * socket states, then checks rules that must hold for each row of IoChoiceTable. The first test
 * looks at which way is chosen, the second at what the rows say about telnet and the host text.
 */
#include "kit/io_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace zvl {
namespace {

constexpr IoOption kOptions[] = {IoOption::None, IoOption::Stdio, IoOption::Socket,
                                 IoOption::Connect};
constexpr IoDrop kDrops[] = {IoDrop::NotRead, IoDrop::Local, IoDrop::Door32, IoDrop::Other};

// An option on the command line decides whatever the drop file says; without
// one, only a DOOR32.SYS comm type 2 naming an open socket moves the door off
// standard input/output.
TEST(IoChoice, AnOptionAlwaysWinsElseOnlyAnOpenDoor32SocketMoves) {
  // 4 options, 4 drop kinds, 3 comm types and 2 socket states make 96 combinations.
  for (const IoOption option : kOptions) {
    for (const IoDrop drop : kDrops) {
      for (const int commType : {0, 1, 2}) {
        for (const bool open : {false, true}) {
          const IoFacts f{option, drop, commType, open};
          SCOPED_TRACE(std::to_string(static_cast<int>(option)) + "/" +
                       std::to_string(static_cast<int>(drop)) + "/" + std::to_string(commType) +
                       "/" + (open ? "open" : "closed"));
          const IoChoiceRow& row = ChooseIo(f);
          switch (option) {
            case IoOption::Stdio:
              EXPECT_EQ(row.way, IoWay::Stdio);
              break;
            case IoOption::Socket:
              EXPECT_EQ(row.way, IoWay::OptionSocket);
              break;
            case IoOption::Connect:
              EXPECT_EQ(row.way, IoWay::Connect);
              break;
            case IoOption::None:
              // Comparing two truth values checks both directions: of the 24 combinations without
              // an option, exactly one, Door32 with type 2 and open, must give DropSocket.
              EXPECT_EQ(row.way == IoWay::DropSocket,
                        drop == IoDrop::Door32 && commType == 2 && open);
              break;
          }
        }
      }
    }
  }
}

TEST(IoChoice, TelnetOnlyOnAnInheritedSocket) {
  for (const IoChoiceRow& row : IoChoiceTable()) {
    SCOPED_TRACE(std::string(row.host));
    EXPECT_EQ(row.telnet, row.way == IoWay::DropSocket || row.way == IoWay::OptionSocket);
    EXPECT_FALSE(row.host.empty());
  }
}

}  // namespace
}  // namespace zvl
