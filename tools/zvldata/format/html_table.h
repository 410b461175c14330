#pragma once

#include <string>
#include <string_view>

#include "directory/internet.h"
#include "directory/records.h"

namespace zvldata {

// `text` with & < > " ' written as entities, safe as an element's text or
// inside a quoted attribute.
std::string HtmlEscape(std::string_view text);

// A field's name in the page's address and classes: its NODES.csv column
// without the underscore ("hubid").
std::string FieldName(zvl::Field field);

// The class of a field's cells: "f-" and its name, and "keep" for those
// that never break across lines (IDs and phone numbers: a break in one
// reads as two values).
std::string CellClass(zvl::Field field);

// The <thead> of a list's table; an Internet Address column last when
// `internet`.
std::string TableHeadHtml(const zvl::RecordLayout& layout, bool internet);

// Record `number`'s row as the page's script draws it: each field as
// stored text (CP437 as Unicode), trailing blanks cut, an empty field
// (all "z") as nothing, the door's hub mark, and its address cell when
// `internet` (from `address`, null for none). Its end tags are left out.
std::string RecordRowHtml(const zvl::RecordLayout& layout, std::string_view record, int number,
                          bool internet, const zvl::InternetAddress* address);

// A stored field as the page holds it: CP437 as Unicode, trailing blanks cut.
std::string TrimmedText(std::string_view bytes);

}  // namespace zvldata
