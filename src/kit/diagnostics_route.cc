/*
 * Decides at four stages of a run whether the sysop's lines may also go to standard error. Each
 * stage function gathers the same kinds of facts from what is known by then, and RouteFor alone
 * turns them into an answer. StartFacts has to be taken before descriptors change, because every
 * stage relies on its snapshot.
 */
#include "kit/diagnostics_route.h"

#include <unistd.h>

#include "kit/caller_fds.h"

namespace zvl {

DiagnosticsRoute RouteFor(RouteStage stage, const RouteFacts& facts) {
  if (!facts.stderrOpen || facts.quiet) return {false};
  // With --local and standard error on the caller's terminal, the Session stage gives true and Run
  // gives false.
  const bool sysopHere = stage != RouteStage::Run && facts.sysopHere;
  return {sysopHere || !facts.stderrIsCaller};
}

StartFacts StartFacts::Now(const std::vector<std::string_view>& args) {
  return {StdFds::Now(), SysopFlags(args)};
}

DiagnosticsRoute RouteAt(const StartFacts& start) {
  return RouteFor(RouteStage::CommandLine,
                  {start.StderrOpen(), start.flags.quiet, start.flags.local || start.flags.help,
                   start.std.StderrIsOneOf(CallerFds(start.flags, start.std))});
}

DiagnosticsRoute RouteAt(const StartFacts& start, const LaunchOptions& options) {
  return RouteFor(RouteStage::Options,
                  {start.StderrOpen(), options.quiet, options.local || options.help,
                   start.std.StderrIsOneOf(CallerFds(options, start.std))});
}

DiagnosticsRoute RouteAt(const StartFacts& start, const LaunchOptions& options,
                         const Session& session) {
  // Only --local counts as the sysop being here; --help no longer does, unlike in the two earlier
  // stages.
  return RouteFor(RouteStage::Session, {start.StderrOpen(), options.quiet, options.local,
                                        start.std.StderrIsOneOf(CallerFds(session, start.std))});
}

DiagnosticsRoute RouteWhileRunning(const StartFacts& start, const LaunchOptions& options,
                                   const Session& session) {
  return RouteFor(RouteStage::Run, {start.StderrOpen(), options.quiet, options.local,
                                    start.std.StderrIsOneOf(CallerFds(session, start.std))});
}

}  // namespace zvl
