#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/commands/command_line.h"

namespace zvldata {

// One zvldata command: its name, its usage lines (each "zvldata NAME ...",
// continuation lines indented under the first's arguments), its --help
// paragraph (lines without the indent), the option tables it takes, and how
// it runs once its line is read: an exit status, or kExitUsage with `why`
// set for a line it cannot take.
struct Command {
  std::string_view name;
  std::string_view usage;
  std::string_view help;
  std::span<const OptionTable> options;
  int (*run)(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why);
};

// Every command, in the order --help lists them.
std::span<const Command> Commands();

// The options of zvldata itself, taken anywhere on a line: --help (-h) and
// --version; their usage line.
extern const OptionTable kProgramOptions;
extern const std::string_view kProgramUsage;

}  // namespace zvldata
