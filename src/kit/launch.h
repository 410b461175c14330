#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/caller_info.h"
#include "kit/io_choice.h"
#include "kit/tcp_connect.h"
#include "kit/unique_fd.h"

namespace zvl {

// The kit's command line:
//   zvldoor [options] DROPFILE|NODEDIR
//   zvldoor --local [--name "FIRST LAST"] [--minutes N] [options]
// --charset: what the caller's terminal speaks (auto: ask it at start-up).
enum class Charset { Cp437, Utf8, Auto };

struct LaunchOptions {
  bool local = false;
  Charset charset = Charset::Cp437;  // --charset; --utf8 is --charset utf8; --local: Auto
  bool stdio = false;
  bool help = false;
  bool version = false;
  bool quiet = false;   // --quiet: diagnostics to the system log only
  bool raw = false;     // --raw: the connection carries plain bytes
  bool telnet = false;  // --telnet: the connection speaks telnet
  int socketFd = -1;    // --socket FD
  std::string connect;  // --connect HOST:PORT or PATH, as given
  ConnectTarget connectTarget;
  std::string name;  // --name, local runs only
  int minutes = 60;  // --minutes, local runs only
  std::string dataDir;
  std::string sysop;
  std::string dropPath;
  bool operator==(const LaunchOptions&) const = default;
};

// Reads the arguments after the program name. On a fault returns false with
// one line in `err`.
bool ParseCommandLine(const std::vector<std::string_view>& args, LaunchOptions& options,
                      std::string& err);

// The options the line gives, each read as the parser reads it but past
// any fault: what says where that fault itself is reported (--quiet,
// --local, --help, the --socket or --connect the caller is on).
LaunchOptions SysopFlags(const std::vector<std::string_view>& args);

// Every option the door takes, short aliases included, as written.
std::vector<std::string_view> OptionNames();

// The option that picks what the door talks over, if any (the parser lets
// only one of --connect, --socket and --stdio through).
IoOption IoOptionOf(const LaunchOptions& options);

// The --help text, exit statuses included.
std::string UsageText();

// Who the caller is and which descriptors reach them.
struct Session {
  CallerInfo caller;
  int inFd = 0;
  int outFd = 1;
  bool telnet = false;     // speak telnet on the connection
  UniqueFd ownConnection;  // the --connect connection; closed when the session goes
  int spareSocket = -1;    // DOOR32.SYS line 2 when an open socket not talked over
};

// How long --connect waits for the BBS to take the connection.
inline constexpr double kConnectTimeout = 5;

// Reads the drop file (or takes the local run's values), settles the sysop
// name and picks the connection by the table of ChooseIo (kit/io_choice.h):
// --connect (plain bytes), --socket (telnet), --stdio, else a DOOR32.SYS
// comm type 2 whose handle is an open socket of this process (telnet), else
// standard input/output. --raw or --telnet then overrides how the connection
// is read and written. On a fault returns
// false with one line in `err` that names the file and line, or the target.
bool PrepareSession(const LaunchOptions& options, Session& session, std::string& err);

// The name of the user running this process, for local runs.
std::string LoginName();

// Wording used when neither the drop file nor --sysop names the sysop.
inline constexpr std::string_view kNoSysopFirst = "Your";
inline constexpr std::string_view kNoSysopLast = "SysOp";

}  // namespace zvl
