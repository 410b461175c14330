/*
 * Turns an argument list into words in one pass from left to right, looking options up in the
 * table it is given. A fault becomes a word and the pass goes on. The words hold views into the
 * arguments, so that text must outlive them.
 */
#include "kit/command_words.h"

namespace zvl {
namespace {

// The place of the option `name` names in `options`, or options.size().
size_t FindOption(std::span<const OptionSpelling> options, std::string_view name) {
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionSpelling& o = options[i];
    if (name == o.name || (!o.alias.empty() && name == o.alias)) return i;
  }
  return options.size();
}

}  // namespace

std::vector<CommandWord> ReadCommandWords(std::span<const std::string_view> args,
                                          std::span<const OptionSpelling> options) {
  using Kind = CommandWord::Kind;
  std::vector<CommandWord> words;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      words.push_back({Kind::Operand, 0, {}, arg});
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    CommandWord word{Kind::Option, 0, arg, {}};
    // Only a long name is split, at its first "=": --data=a=b gives the value a=b, while -d=x is
    // looked up whole.
    const size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    if (eq != std::string_view::npos) word.name = arg.substr(0, eq);
    word.option = FindOption(options, word.name);
    if (word.option == options.size()) {
      word.kind = Kind::UnknownOption;
      // 0 is also the first option's index, so `kind` must be checked before `option` is used.
      word.option = 0;
    } else if (eq != std::string_view::npos) {
      word.value = arg.substr(eq + 1);
      if (!options[word.option].takesValue) word.kind = Kind::UnwantedValue;
    } else if (options[word.option].takesValue) {
      if (i + 1 < args.size()) {
        // Stepping `i` keeps the value from being read again as a word; a "--" taken here does not
        // end the options.
        word.value = args[++i];
      } else {
        word.kind = Kind::MissingValue;
      }
    }
    words.push_back(word);
  }
  return words;
}

}  // namespace zvl
