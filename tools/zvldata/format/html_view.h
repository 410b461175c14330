#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "zvldata/base/folder.h"
#include "zvldata/format/records.h"

namespace zvldata {

struct HtmlViewResult {
  bool ok = false;
  DataFiles files;    // index.html and the files beside it, when ok
  std::string error;  // when not
};

// The title a web view has when none is given.
inline constexpr std::string_view kDefaultHtmlTitle = "Zolvane Node Directory";
// The longest title a view takes, in bytes.
inline constexpr size_t kMaxHtmlTitleBytes = 1024;

// The most of a list's name and date a view shows, in bytes.
inline constexpr size_t kMaxListShownBytes = 160;

// The list a view shows, from the list's first line (";A fsxNet Nodelist
// for Friday, August 21, 2026 -- Day number 233 : 45613") as a visitor
// reads it ("fsxNet Nodelist for Friday, August 21, 2026, day 233"): plain
// text, printable ASCII only, at most kMaxListShownBytes. Empty for an
// empty line. The line is outside text: nothing in it is markup yet.
std::string ListShownText(std::string_view firstLine);

// Whether `title` may be a view's title: UTF-8 text of at most
// kMaxHtmlTitleBytes, no control character.
bool IsHtmlTitle(std::string_view title);

// The directory in `dir` as a static web view: index.html with the records
// and the orders of their index files inline, and the script and
// stylesheet it loads from beside it. It needs nothing from the network.
// `title` is UTF-8 text; a control character or invalid UTF-8 is refused.
// Every file comes from the directory open as `dir`, through the checked
// open and no further than a list holds. `firstLine` is the first line of
// the list the directory was made of (empty when unknown, as for one built
// from CSV): the page names that list and its date.
HtmlViewResult MakeHtmlView(const Folder& dir, std::string_view title,
                            std::string_view firstLine = {});
// The same from a directory's files as a run wrote them: a page made after
// the write is what was written, whatever DIR holds by then.
HtmlViewResult MakeHtmlView(const DataFiles& files, std::string_view title,
                            std::string_view firstLine = {});

// Reads the file `name` of a directory whole into `bytes`; false with the
// reason, naming the file, in `error`. The address file (INTERNET.DAT) of
// a directory without one reads as no bytes.
using DirectoryReader =
    std::function<bool(std::string_view name, std::string& bytes, std::string& error)>;

// As MakeHtmlView, from the files `read` gives; messages name a file as
// `pathOf` gives it.
HtmlViewResult HtmlViewOf(const DirectoryReader& read,
                          const std::function<std::string(std::string_view)>& pathOf,
                          std::string_view title, std::string_view firstLine = {});

// `text` as a JSON string, quotes included, safe inside an HTML script
// element: "<", ">" and "&" are written as \u escapes, so no value can end
// the element or start markup.
std::string JsonString(std::string_view utf8);

}  // namespace zvldata
