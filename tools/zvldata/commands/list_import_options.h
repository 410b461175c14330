#pragma once

#include <string_view>
#include <vector>

#include "zvldata/commands/command_line.h"
#include "zvldata/steps/import_list.h"

namespace zvldata {

// A zone or net number, at most five digits, added to `numbers`.
bool TakeZoneOrNet(std::vector<long>& numbers, std::string_view value);
// --charset's value: cp437, utf8 or latin1.
bool TakeCharset(ListImportOptions& list, std::string_view value);

// The options that say what of a list is imported and how it is read
// (--zone Z, --net N, --include-down, --no-crc, --charset, --na-zone), for
// the commands whose options are a ListImportOptions: import and update.
template <class Options>
constexpr OptionRow<Options> kListImportOptions[] = {
    {{.name = "--zone", .valueName = "Z", .takes = "a zone number", .repeats = true},
     [](Options& o, std::string_view v, std::string&) {
       return TakeZoneOrNet(o.selection.zones, v);
     }},
    {{.name = "--net", .valueName = "N", .takes = "a net number", .repeats = true},
     [](Options& o, std::string_view v, std::string&) {
       return TakeZoneOrNet(o.selection.nets, v);
     }},
    {{.name = "--include-down"},
     [](Options& o, std::string_view, std::string&) { return o.selection.includeDown = true; }},
    {{.name = "--no-crc"},
     [](Options& o, std::string_view, std::string&) {
       o.checkCrc = false;
       return true;
     }},
    {{.name = "--charset", .valueName = "cp437|utf8|latin1", .takes = "cp437, utf8 or latin1"},
     [](Options& o, std::string_view v, std::string&) { return TakeCharset(o, v); }},
    {{.name = "--na-zone", .valueName = "Z", .takes = "a zone number", .repeats = true},
     [](Options& o, std::string_view v, std::string&) {
       return TakeZoneOrNet(o.rules.naZones, v);
     }},
};

}  // namespace zvldata
