/*
 * Turns a command's arguments into a CommandLine: each one is looked up in the option tables, and
 * the matching row's function stores its value. The first match in table order wins.
 */
#include "zvldata/commands/command_line.h"

namespace zvldata {

bool NamesOption(const OptionRow& row, std::string_view arg) {
  // Without the empty test, an argument of "" would match every row that has no alias.
  return arg == row.name || (!row.alias.empty() && arg == row.alias);
}

namespace {

const OptionRow* FindRow(std::span<const OptionTable> tables, std::string_view arg) {
  for (const OptionTable& table : tables) {
    for (const OptionRow& row : table) {
      if (NamesOption(row, arg)) return &row;
    }
  }
  return nullptr;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& args, std::span<const OptionTable> tables,
                     CommandLine& line, std::string& why) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionRow* row = FindRow(tables, a);
    if (row == nullptr) {
      if (a.size() > 1 && a[0] == '-') {
        why = "unknown option " + a;
        return false;
      }
      line.operands.push_back(a);
      continue;
    }
    std::string_view value;
    if (!row->valueName.empty()) {
      if (i + 1 >= args.size()) {
        why = std::string(row->name) + " takes " + std::string(row->takes);
        return false;
      }
      // The next argument is the value even when it starts with a dash; ++i keeps it from being
      // read again as an option.
      value = args[++i];
    }
    if (!row->apply(line, value, why)) {
      if (why.empty()) why = std::string(row->name) + " takes " + std::string(row->takes);
      return false;
    }
  }
  return true;
}

}  // namespace zvldata
