#pragma once

#include <string>
#include <string_view>

namespace zvldata {

// The files of a web view.
inline constexpr std::string_view kHtmlIndexFile = "index.html";
// The title the view was made with, read back when none is given.
inline constexpr std::string_view kHtmlTitleFile = "title.txt";
// The script and stylesheet are named view-HASH.js and view-HASH.css, HASH
// from their bytes, so that a cache never serves an older one.

// The page's files, made into the program's data at build time from
// format/page/ (index.html, view.js, view.css).

// The page's script: reads the data inline in index.html, draws the table
// for the view the address's fragment names and searches as the door does.
extern const std::string_view kHtmlScript;
// The page's stylesheet: light or dark as the reader prefers, one column on
// a phone.
extern const std::string_view kHtmlStyle;
// A page of the view with a {{mark}} for each of HtmlPageParts.
extern const std::string_view kHtmlIndexTemplate;

// What fills a page: each part already markup (escaped where it holds
// text), `dataJson` already safe inside a script element ("null" on a page
// that only lists).
struct HtmlPageParts {
  std::string_view titleHtml = {};    // {{title}}: the <title> and the heading
  std::string_view aboutHtml = {};    // {{about}}: which list this is, how to read it
  std::string_view navHtml = {};      // {{nav}}: a link to every order's page
  std::string_view listsHtml = {};    // {{lists}}: the List select's options
  std::string_view bysHtml = {};      // {{bys}}: the List By select's options
  std::string_view captionHtml = {};  // {{caption}}
  std::string_view statusHtml = {};   // {{status}}: how many records
  std::string_view tableHtml = {};    // {{table}}: the table's head and body
  std::string_view dataJson = {};     // {{data}}
  std::string_view scriptName = {};   // {{script}}: view-HASH.js
  std::string_view styleName = {};    // {{style}}: view-HASH.css
};

// A page from the template and `parts`.
std::string HtmlIndexPage(const HtmlPageParts& parts);

}  // namespace zvldata
