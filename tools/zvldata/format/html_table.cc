#include "zvldata/format/html_table.h"

#include "directory/fields.h"
#include "kit/cp437.h"
#include "zvldata/format/records.h"

namespace zvldata {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FieldName(zvl::Field field) {
  std::string name(zvl::InfoOf(field).column);
  std::erase(name, '_');
  return name;
}

std::string CellClass(zvl::Field field) {
  const bool keep =
      field == zvl::Field::HubId || field == zvl::Field::NodeId || field == zvl::Field::PhoneNumber;
  return "f-" + FieldName(field) + (keep ? " keep" : "");
}

std::string TrimmedText(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  std::string text;
  for (char c : bytes) zvl::AppendUtf8(text, zvl::Cp437ToUnicode(static_cast<unsigned char>(c)));
  return text;
}

std::string TableHeadHtml(const zvl::RecordLayout& layout, bool internet) {
  std::string head = "<thead><tr>";
  for (const zvl::Slot& slot : layout.slots) {
    head += "<th scope=\"col\" class=\"" + CellClass(slot.field) + "\">" + HtmlEscape(slot.label) +
            "</th>";
  }
  if (internet) head += "<th scope=\"col\" class=\"f-internet\">Internet Address</th>";
  return head + "</tr></thead>";
}

namespace {

// As the script's internetCell: each link on a line, the caller's link a
// telnet:// link when it has a port. The end tags of a row and its cells
// are left to the parser, which infers them: a row is read as it would be
// with them, at a tenth less of the page.
std::string InternetCellHtml(const zvl::InternetAddress* address) {
  std::string cell = "<td class=\"f-internet\">";
  if (address == nullptr) return cell;
  const zvl::InternetLink* caller = zvl::CallerLink(*address);
  for (const zvl::InternetLink& link : address->links) {
    const std::string at =
        HtmlEscape(link.host) + (link.port > 0 ? ":" + std::to_string(link.port) : "");
    cell += "<span class=\"link\">" + HtmlEscape(zvl::InfoOf(link.protocol).label) + " ";
    if (&link == caller && link.port >= 1 && link.port <= 65535) {
      cell += "<a href=\"telnet://" + at + "\">" + at + "</a>";
    } else {
      cell += at;
    }
    cell += "</span>";
  }
  if (address->mailOnly) cell += "<span class=\"link mail-only\">mail only</span>";
  return cell;
}

}  // namespace

std::string RecordRowHtml(const zvl::RecordLayout& layout, std::string_view record, int number,
                          bool internet, const zvl::InternetAddress* address) {
  std::string row = "<tr data-record=\"" + std::to_string(number) + "\">";
  for (size_t s = 0; s < layout.slots.size(); ++s) {
    const zvl::Slot& slot = layout.slots[s];
    const std::string_view bytes = FieldOf(record, layout, slot.field);
    const bool empty = bytes.find_first_not_of('z') == std::string_view::npos;
    const std::string value = empty ? std::string() : HtmlEscape(TrimmedText(bytes));
    row += "<td class=\"" + CellClass(slot.field) + "\">";
    // A BBS that names itself as its hub, marked as the door marks it.
    if (layout.list == zvl::List::Hub && s == 2 &&
        FieldOf(record, layout, layout.slots[0].field) ==
            FieldOf(record, layout, layout.slots[1].field)) {
      row += "<span>" + value + "<span class=\"hub\">  &lt;&lt; Hub? &gt;&gt;</span></span>";
    } else {
      row += value;
    }
  }
  if (internet) row += InternetCellHtml(address);
  return row;
}

}  // namespace zvldata
