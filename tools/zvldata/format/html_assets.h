#pragma once

#include <string>
#include <string_view>

namespace zvldata {

// The files of a web view.
inline constexpr std::string_view kHtmlIndexFile = "index.html";
inline constexpr std::string_view kHtmlScriptFile = "view.js";
inline constexpr std::string_view kHtmlStyleFile = "view.css";

// The page's files, made into the program's data at build time from
// format/page/ (index.html, view.js, view.css).

// The page's script: reads the data inline in index.html, draws the table
// for the view the address's fragment names and searches as the door does.
extern const std::string_view kHtmlScript;
// The page's stylesheet: light or dark as the reader prefers, one column on
// a phone.
extern const std::string_view kHtmlStyle;
// index.html with {{title}} and {{data}} where HtmlIndexPage puts the
// title and the data.
extern const std::string_view kHtmlIndexTemplate;

// index.html around `titleHtml` (already escaped for HTML) and `dataJson`
// (already safe inside a script element).
std::string HtmlIndexPage(std::string_view titleHtml, std::string_view dataJson);

}  // namespace zvldata
