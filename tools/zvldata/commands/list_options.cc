/*
 * Holds the table of options that narrow or adjust how a list is read. Number options append, so
 * they can be repeated: "--zone 1 --zone 2" leaves zones holding 1 and 2.
 */
#include "zvldata/commands/list_options.h"

#include <optional>
#include <string>

#include "zvldata/nodelist/charset.h"

namespace zvldata {
namespace {

// A zone or net number: at most five digits.
bool TakeNumber(std::vector<long>& list, std::string_view value) {
  // Digits only, so signs and spaces are refused, and at most 99999, so std::stol below can
  // neither throw nor overflow.
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != value.npos) {
    return false;
  }
  list.push_back(std::stol(std::string(value)));
  return true;
}

constexpr OptionRow kRows[] = {
    {"--zone", "", "Z", "a zone number",
     [](CommandLine& l, std::string_view v, std::string&) {
       return TakeNumber(l.list.selection.zones, v);
     }},
    {"--net", "", "N", "a net number",
     [](CommandLine& l, std::string_view v, std::string&) {
       return TakeNumber(l.list.selection.nets, v);
     }},
    {"--include-down", "", "", "",
     [](CommandLine& l, std::string_view, std::string&) {
       // The assignment's own value, true, is also the result that reports success.
       return l.list.selection.includeDown = true;
     }},
    {"--no-crc", "", "", "",
     [](CommandLine& l, std::string_view, std::string&) {
       l.list.checkCrc = false;
       return true;
     }},
    {"--charset", "", "cp437|utf8|latin1", "cp437, utf8 or latin1",
     [](CommandLine& l, std::string_view v, std::string&) {
       // An unknown name leaves the charset as it was and returns false, which gives the message
       // "--charset takes cp437, utf8 or latin1".
       const std::optional<Charset> charset = CharsetNamed(v);
       if (charset) l.list.rules.charset = *charset;
       return charset.has_value();
     }},
    {"--na-zone", "", "Z", "a zone number",
     [](CommandLine& l, std::string_view v, std::string&) {
       return TakeNumber(l.list.rules.naZones, v);
     }},
};

}  // namespace

const OptionTable kListOptions = kRows;

}  // namespace zvldata
