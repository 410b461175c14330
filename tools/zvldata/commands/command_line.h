#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zvldata {

// How an option is written on a line and in the usage: its name, a short
// alias (or empty), the name of its value (empty: it takes none), what a
// value must be ("a zone number": the usage error is "NAME takes WHAT"),
// whether it may be given again (the usage shows "..."), and for an option
// that changes what the command takes, the operands it takes then: such an
// option has a usage line of its own ("zvldata import --csv [options]
// NODELIST") and is left out of the command's first.
struct OptionName {
  std::string_view name;
  std::string_view alias = {};
  std::string_view valueName = {};
  std::string_view takes = {};
  bool repeats = false;
  std::string_view formOperands = {};
};

// One option of the commands whose options are an `Options`: how it is
// written, and how its value ("" for an option that takes none) is taken
// into them. `apply` returns false on a bad value, with `why` set where
// "NAME takes WHAT" would not say it.
template <class Options>
struct OptionRow {
  OptionName option;
  bool (*apply)(Options& options, std::string_view value, std::string& why);
};

template <class Options>
using OptionTable = std::span<const OptionRow<Options>>;

// The usage error for an empty argument: an unset variable in a script or
// a unit gives "", which no command takes for a name or a value.
inline constexpr std::string_view kEmptyArgument =
    "an empty argument, where a name belongs (a variable not set?)";

// Reads `args` by the kit's rules (kit/command_words.h) and `names`: each
// operand into `operands`, and each option to `take` with its place in
// `names` and its value, in the order given. False with `why` at the
// first fault; an empty value anywhere on the line comes first, as an
// empty argument does.
bool ReadOptions(std::span<const std::string_view> args, std::span<const OptionName* const> names,
                 const std::function<bool(size_t, std::string_view, std::string&)>& take,
                 std::vector<std::string>& operands, std::string& why);

// Every row of `tables`, in order.
template <class Options>
std::vector<const OptionRow<Options>*> RowsOf(std::span<const OptionTable<Options>> tables) {
  std::vector<const OptionRow<Options>*> rows;
  for (const OptionTable<Options>& table : tables) {
    for (const OptionRow<Options>& row : table) rows.push_back(&row);
  }
  return rows;
}

// How each option of `tables` is written, in order.
template <class Options>
std::vector<OptionName> NamesOf(std::span<const OptionTable<Options>> tables) {
  std::vector<OptionName> names;
  for (const OptionRow<Options>* row : RowsOf(tables)) names.push_back(row->option);
  return names;
}

// Reads `args` (the words after the command's name) into `options` and
// `operands` by the rows of `tables`. False with `why` at the first fault.
template <class Options>
bool ReadCommandLine(std::span<const std::string_view> args,
                     std::span<const OptionTable<Options>> tables, Options& options,
                     std::vector<std::string>& operands, std::string& why) {
  const std::vector<const OptionRow<Options>*> rows = RowsOf(tables);
  std::vector<const OptionName*> names;
  for (const OptionRow<Options>* row : rows) names.push_back(&row->option);
  return ReadOptions(
      args, names,
      [&](size_t row, std::string_view value, std::string& fault) {
        return rows[row]->apply(options, value, fault);
      },
      operands, why);
}

}  // namespace zvldata
