/*
 * Has WriteHtmlView build the web view, then checks standard output only if that succeeded, so a
 * failed build keeps its own status.
 */
#include "zvldata/commands/html_command.h"

#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_html_view.h"

namespace zvldata {

int RunHtml(const HtmlOptions& options, std::ostream& out, std::ostream& err) {
  if (const int status =
          WriteHtmlView(options.dir, options.out, options.title, options.store, out, err);
      status != kExitOk) {
    return status;
  }
  return CheckedOutput(kExitOk, out, err);
}

}  // namespace zvldata
