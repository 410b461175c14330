#include "zvldata/format/html_assets.h"

namespace zvldata {

// The template's Content-Security-Policy lets nothing but the page's own
// files load, and no inline script runs: a value that got past the
// escaping still could not act.
std::string HtmlIndexPage(std::string_view titleHtml, std::string_view dataJson) {
  static constexpr std::string_view kTitle = "{{title}}", kData = "{{data}}";
  std::string page;
  page.reserve(kHtmlIndexTemplate.size() + 2 * titleHtml.size() + dataJson.size());
  // Only the template is searched: a mark inside the title or the data is
  // their own text.
  std::string_view rest = kHtmlIndexTemplate;
  for (size_t at = rest.find("{{"); at != std::string_view::npos; at = rest.find("{{")) {
    page += rest.substr(0, at);
    rest.remove_prefix(at);
    std::string_view put = "{{", mark = put;
    if (rest.starts_with(kTitle)) {
      put = titleHtml;
      mark = kTitle;
    } else if (rest.starts_with(kData)) {
      put = dataJson;
      mark = kData;
    }
    page += put;
    rest.remove_prefix(mark.size());
  }
  page += rest;
  return page;
}

}  // namespace zvldata
