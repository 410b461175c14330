#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/commands/command_line.h"

namespace zvldata {

// What a command's row needs of its options, whatever their type: how
// each is written (for the usage lines, in their order), and how the
// words after the command's name are read into them and the command run:
// an exit status, or kExitUsage with `why` set for a line it cannot take.
struct CommandSyntax {
  std::vector<OptionName> (*options)();
  int (*run)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
             std::string& why);
};

// One zvldata command: its name, the operands its usage shows ("NODES.csv
// DIR"), its --help paragraph (lines without the indent), its syntax, and
// whether what it says on standard error goes to the system log too: the
// command that runs unattended, from cron or a timer.
struct Command {
  std::string_view name;
  std::string_view operands;
  std::string_view help;
  CommandSyntax syntax;
  bool toSystemLog = false;
};

// Every command, in the order --help lists them.
std::span<const Command> Commands();

// The options of zvldata itself, taken anywhere on a line before "--":
// --help (-h) and --version.
extern const std::span<const OptionName> kProgramOptions;

}  // namespace zvldata
