#include "zvldata/steps/write_html_view.h"

#include "zvldata/format/html_view.h"
#include "zvldata/steps/write_directory.h"

namespace zvldata {

bool WriteHtmlView(const std::string& dir, const std::string& out, std::string_view title,
                   std::ostream& messages, std::ostream& err) {
  const HtmlViewResult view = MakeHtmlView(dir, title);
  if (!view.ok) {
    err << "zvldata: " << view.error << "; nothing changed in " << out << "\n";
    return false;
  }
  if (!WriteDirectory(view.files, out, messages, err)) return false;
  messages << "zvldata: web view of " << dir << " written to " << out << "\n";
  return true;
}

}  // namespace zvldata
