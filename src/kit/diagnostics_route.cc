/*
 * Decides, stage by stage, whether diagnostics may also go to standard error. StartFacts::Now
 * samples the descriptor and the raw flags once; the RouteAt overloads and RouteWhileRunning then
 * combine that sample with the options or session known by their stage, and RouteFor applies the
 * rule.
 */
#include "kit/diagnostics_route.h"

#include <fcntl.h>
#include <unistd.h>

#include "kit/caller_fds.h"
#include "kit/sysop_log.h"

namespace zvl {

DiagnosticsRoute RouteFor(RouteStage stage, const RouteFacts& facts) {
  if (!facts.stderrOpen || facts.quiet) return {false};
  // With --local and standard error on the caller's terminal, Session still yields true but Run
  // yields false.
  const bool sysopHere = stage != RouteStage::Run && facts.sysopHere;
  return {sysopHere || !facts.stderrIsCaller};
}

StartFacts StartFacts::Now(const std::vector<std::string_view>& args) {
  // F_GETFD fails on a closed descriptor; asking later could find the number reused by another
  // file.
  return {fcntl(STDERR_FILENO, F_GETFD) != -1, SysopFlags(args)};
}

DiagnosticsRoute RouteAt(const StartFacts& start) {
  return RouteFor(RouteStage::CommandLine,
                  {start.stderrOpen, start.flags.quiet, start.flags.local || start.flags.help,
                   StderrReachesCaller(CallerFds(start.flags))});
}

DiagnosticsRoute RouteAt(const StartFacts& start, const LaunchOptions& options) {
  return RouteFor(RouteStage::Options,
                  {start.stderrOpen, options.quiet, options.local || options.help,
                   StderrReachesCaller(CallerFds(options))});
}

DiagnosticsRoute RouteAt(const StartFacts& start, const LaunchOptions& options,
                         const Session& session) {
  return RouteFor(RouteStage::Session, {start.stderrOpen, options.quiet, options.local,
                                        StderrReachesCaller(CallerFds(session))});
}

DiagnosticsRoute RouteWhileRunning(const StartFacts& start, const LaunchOptions& options,
                                   const Session& session) {
  return RouteFor(RouteStage::Run, {start.stderrOpen, options.quiet, options.local,
                                    StderrReachesCaller(CallerFds(session))});
}

}  // namespace zvl
