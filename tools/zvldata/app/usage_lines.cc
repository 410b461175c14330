/*
 * Builds usage text from option rows. UsageLines() brackets the options that have no operands of
 * their own, adds the command's operands as the last item and lets Filled() break the list into
 * lines; the other options follow, a line each, not wrapped. ProgramUsageLine() joins its options
 * as alternatives on one line.
 */
#include "zvldata/app/usage_lines.h"

#include <string_view>
#include <vector>

namespace zvldata {
namespace {

std::string Bracketed(const OptionName& o) {
  std::string item = "[" + std::string(o.name);
  if (!o.alias.empty()) item += "|" + std::string(o.alias);
  if (!o.valueName.empty()) item += " " + std::string(o.valueName);
  item += "]";
  if (o.repeats) item += "...";
  return item;
}

// `lead`, then each of `items` after a blank, a new line under the first
// item wherever the next would pass kUsageWidth.
std::string Filled(const std::string& lead, const std::vector<std::string>& items) {
  std::string text = lead;
  size_t lineStart = 0;
  for (const std::string& item : items) {
    const size_t width = text.size() - lineStart;
    // A line holding just the lead or its indent takes the next item whatever its length, so an
    // overlong item never leaves an empty line behind. Otherwise 60 columns and an item of 10 make
    // 71 and stay together, while an item of 11 goes below.
    if (width > lead.size() && width + 1 + item.size() > kUsageWidth) {
      lineStart = text.size() + 1;
      text += "\n" + std::string(lead.size(), ' ');
    }
    text += " " + item;
  }
  return text + "\n";
}

}  // namespace

std::string UsageLines(const Command& command) {
  const std::string lead = "zvldata " + std::string(command.name);
  const std::vector<OptionName> options = command.syntax.options();
  std::vector<std::string> items;
  for (const OptionName& o : options) {
    if (o.formOperands.empty()) items.push_back(Bracketed(o));
  }
  // The operands stay together on the last line.
  items.emplace_back(command.operands);
  std::string text = Filled(lead, items);
  for (const OptionName& o : options) {
    if (o.formOperands.empty()) continue;
    text += lead + " " + std::string(o.name) + " [options] " + std::string(o.formOperands) + "\n";
  }
  return text;
}

std::string ProgramUsageLine(std::span<const OptionName> options) {
  std::string text = "zvldata";
  std::string_view between = " ";
  for (const OptionName& o : options) {
    text += std::string(between) + std::string(o.name);
    if (!o.alias.empty()) text += " | " + std::string(o.alias);
    between = " | ";
  }
  return text + "\n";
}

}  // namespace zvldata
