#pragma once

#include <string_view>
#include <vector>

#include "kit/caller_fds.h"
#include "kit/launch.h"

namespace zvl {

// The points of a run at which the door knows more of who is on which
// descriptor: the bare command line, the options read, the session made
// (the drop file read, the connection chosen or made), and the visit.
enum class RouteStage { CommandLine, Options, Session, Run };

// What the answer rests on at one stage.
struct RouteFacts {
  bool stderrOpen = true;       // standard error was open when the door started
  bool quiet = false;           // --quiet
  bool sysopHere = false;       // --local or --help: the sysop is at this terminal
  bool stderrIsCaller = false;  // standard error is one of the caller's descriptors
};

// Where the sysop's lines go: always the system log, and standard error
// as well when `toStderr`.
struct DiagnosticsRoute {
  bool toStderr = false;
  bool operator==(const DiagnosticsRoute&) const = default;
};

// The rule itself: never a standard error that was closed at the start
// (another descriptor may take its number: the caller's connection, the
// system log's socket), nor under --quiet, nor onto the caller; the sysop
// at this terminal gets start-up lines there, but once the visit runs the
// caller's screen is left alone even when it is the sysop's.
DiagnosticsRoute RouteFor(RouteStage stage, const RouteFacts& facts);

// What is known before anything is opened: the command line as given and
// what standard input, output and error are (whether standard error is
// open among it). Made first thing in main; every stage answers from it.
struct StartFacts {
  StdFds std;
  LaunchOptions flags;  // as SysopFlags reads them
  static StartFacts Now(const std::vector<std::string_view>& args);
  bool StderrOpen() const { return std[STDERR_FILENO].open; }
};

// The route at each stage, from the descriptors as they were at the start
// (and any other the session talks over, as it is when asked).
DiagnosticsRoute RouteAt(const StartFacts& start);
DiagnosticsRoute RouteAt(const StartFacts& start, const LaunchOptions& options);
DiagnosticsRoute RouteAt(const StartFacts& start, const LaunchOptions& options,
                         const Session& session);
DiagnosticsRoute RouteWhileRunning(const StartFacts& start, const LaunchOptions& options,
                                   const Session& session);

}  // namespace zvl
