#include "zvldata/commands/html_command.h"

#include "zvldata/commands/store_options.h"
#include "zvldata/format/html_view.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_html_view.h"

namespace zvldata {

bool ParseHtmlArgs(const std::vector<std::string>& args, HtmlOptions& options, std::string& why) {
  options.title = std::string(kDefaultHtmlTitle);
  std::vector<std::string> operands;
  for (size_t i = 1; i < args.size(); ++i) {
    if (ParseStoreOption(args, i, options.store, why)) {
      if (!why.empty()) return false;
    } else if (args[i] == "--title") {
      if (i + 1 >= args.size()) {
        why = "--title takes a text";
        return false;
      }
      options.title = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      why = "unknown option " + args[i];
      return false;
    } else {
      operands.push_back(args[i]);
    }
  }
  if (operands.size() != 2) {
    why = "html takes DIR and OUT";
    return false;
  }
  options.dir = operands[0];
  options.out = operands[1];
  return true;
}

int RunHtml(const HtmlOptions& options, std::ostream& out, std::ostream& err) {
  if (const int status =
          WriteHtmlView(options.dir, options.out, options.title, options.store, out, err);
      status != kExitOk) {
    return status;
  }
  return CheckedOutput(kExitOk, out, err);
}

}  // namespace zvldata
