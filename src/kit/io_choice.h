#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zvl {

// What the door knows when it picks what to talk over.
enum class IoDrop {
  NotRead,  // the drop file is not read yet: what the command line alone says
  Local,    // --local: no drop file, this terminal
  Door32,   // DOOR32.SYS
  Other,    // DOOR.SYS or DORINFOx.DEF: no connection named
};
enum class IoOption { None, Stdio, Socket, Connect };  // --stdio, --socket FD, --connect
enum class IoWay {
  Stdio,         // standard input and output
  DropSocket,    // the socket DOOR32.SYS line 2 names
  OptionSocket,  // the --socket descriptor
  Connect,       // the connection --connect made
};

struct IoFacts {
  IoOption option = IoOption::None;
  IoDrop drop = IoDrop::NotRead;
  int commType = 0;         // DOOR32.SYS line 1
  bool socketOpen = false;  // DOOR32.SYS line 2 is an open socket of this process
};

// One row of the choice. An empty field matches anything.
struct IoChoiceRow {
  IoOption option;
  std::optional<IoDrop> drop;
  std::optional<bool> commType2;   // DOOR32.SYS line 1 is 2
  std::optional<bool> socketOpen;  // DOOR32.SYS line 2 is an open socket
  IoWay way;
  bool telnet;            // speak telnet, unless --raw or --telnet says otherwise
  std::string_view host;  // who wires a door this way
};

// The whole choice; the first row that matches wins, and every case has one.
std::span<const IoChoiceRow> IoChoiceTable();

// The row that decides for `facts`.
const IoChoiceRow& ChooseIo(const IoFacts& facts);

}  // namespace zvl
