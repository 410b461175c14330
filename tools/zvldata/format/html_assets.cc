#include "zvldata/format/html_assets.h"

#include <array>
#include <utility>

namespace zvldata {

// The template's Content-Security-Policy lets nothing but the page's own
// files load, and no inline script runs: a value that got past the
// escaping still could not act.
std::string HtmlIndexPage(const HtmlPageParts& parts) {
  const std::array<std::pair<std::string_view, std::string_view>, 11> marks{{
      {"{{title}}", parts.titleHtml},
      {"{{about}}", parts.aboutHtml},
      {"{{nav}}", parts.navHtml},
      {"{{lists}}", parts.listsHtml},
      {"{{bys}}", parts.bysHtml},
      {"{{caption}}", parts.captionHtml},
      {"{{status}}", parts.statusHtml},
      {"{{table}}", parts.tableHtml},
      {"{{data}}", parts.dataJson},
      {"{{script}}", parts.scriptName},
      {"{{style}}", parts.styleName},
  }};
  std::string page;
  page.reserve(kHtmlIndexTemplate.size() + 2 * parts.titleHtml.size() + parts.tableHtml.size() +
               parts.dataJson.size() + parts.navHtml.size() + parts.aboutHtml.size());
  // Only the template is searched: a mark inside a part is its own text.
  std::string_view rest = kHtmlIndexTemplate;
  for (size_t at = rest.find("{{"); at != std::string_view::npos; at = rest.find("{{")) {
    page += rest.substr(0, at);
    rest.remove_prefix(at);
    std::string_view put = "{{", mark = put;
    for (const auto& [name, value] : marks) {
      if (rest.starts_with(name)) {
        put = value;
        mark = name;
        break;
      }
    }
    page += put;
    rest.remove_prefix(mark.size());
  }
  page += rest;
  return page;
}

}  // namespace zvldata
