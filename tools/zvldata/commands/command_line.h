#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/commands/build_command.h"
#include "zvldata/commands/import_command.h"
#include "zvldata/commands/update_command.h"
#include "zvldata/steps/import_list.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// What a command line says once its options are read: the operands in
// order, and what the rows of the command's option tables set. A command
// reads only the parts its own tables fill; the shared groups (`list`,
// `store`) are copied into its options when it runs.
struct CommandLine {
  std::vector<std::string> operands;
  ListImportOptions list;  // import, update: what of a list is taken
  StoreRules store;        // build, import, update: how DIR is replaced
  BuildOptions build;      // build's own (its store comes from `store`)
  std::string dumpList;    // dump: "", "state" or "hub"
  ImportOptions import;    // import's own: --csv
  UpdateOptions update;    // update's own: --quiet, the base names
  std::string html;        // build, import, update: --html OUT, the web view after DIR
  std::string htmlTitle;   // html: --title TEXT
};

// One option: its name, a short alias (or empty), the name of its value in
// the usage (empty: it takes none), what a value must be ("a zone number":
// the usage error is "NAME takes WHAT"), and how the value is taken. `apply`
// gets "" for an option that takes no value; it returns false on a bad
// value, with `why` set when "NAME takes WHAT" would not say it.
struct OptionRow {
  std::string_view name;
  std::string_view alias;
  std::string_view valueName;
  std::string_view takes;
  bool (*apply)(CommandLine& line, std::string_view value, std::string& why);
};

using OptionTable = std::span<const OptionRow>;

// Reads args[1...] (args[0] is the command) into `line` by `tables`: an
// argument that starts with "-" (not "-" alone) is an option of one of
// them, anything else an operand. False with `why` at the first fault.
bool ReadCommandLine(const std::vector<std::string>& args, std::span<const OptionTable> tables,
                     CommandLine& line, std::string& why);

// True when `arg` is the row's name or its alias.
bool NamesOption(const OptionRow& row, std::string_view arg);

}  // namespace zvldata
