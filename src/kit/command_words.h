#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace zvl {

// How an option is written: its name ("--data"), a short alias ("-h", or
// empty), and whether a value goes with it.
struct OptionSpelling {
  std::string_view name;
  std::string_view alias;
  bool takesValue = false;
};

// One word of a command line, as ReadCommandWords reads it.
struct CommandWord {
  enum class Kind {
    Option,         // options[option], with its value if it takes one
    Operand,        // `value`
    UnknownOption,  // `name` is no option's
    MissingValue,   // options[option] ends the line without its value
    UnwantedValue,  // options[option] takes no value but was given one after "="
  };
  Kind kind = Kind::Operand;
  size_t option = 0;
  std::string_view name;   // the option as written, up to any "="
  std::string_view value;  // the option's value, or the operand
};

// The one way both programs read their arguments. An option's value is
// the next argument (--data DIR, even one that starts with "-") or what
// follows the first "=" of a long name (--data=DIR; --data= is an empty
// value); a short alias is a whole argument. "--" ends the options: every
// argument after it is an operand, as is "-" alone and anything that does
// not start with "-". A fault is a word in its place, so each program
// words it and decides whether to read on past it.
std::vector<CommandWord> ReadCommandWords(std::span<const std::string_view> args,
                                          std::span<const OptionSpelling> options);

}  // namespace zvl
