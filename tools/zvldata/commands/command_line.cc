/*
 * Turns the words after a command's name into operands and calls to `take`. The first pass refuses
 * empty option values before the second takes anything, so `take` never runs on a line with that
 * fault.
 */
#include "zvldata/commands/command_line.h"

#include "kit/command_words.h"

namespace zvldata {
namespace {

std::string TakesWhat(const OptionName& option) {
  return std::string(option.name) + " takes " + std::string(option.takes);
}

}  // namespace

bool ReadOptions(std::span<const std::string_view> args, std::span<const OptionName* const> names,
                 const std::function<bool(size_t, std::string_view, std::string&)>& take,
                 std::vector<std::string>& operands, std::string& why) {
  using Kind = zvl::CommandWord::Kind;
  std::vector<zvl::OptionSpelling> spellings;
  // Kept in the order of `names`, since `w.option` indexes both lists.
  for (const OptionName* n : names) spellings.push_back({n->name, n->alias, !n->valueName.empty()});
  const std::vector<zvl::CommandWord> words = zvl::ReadCommandWords(args, spellings);
  // --html=$OUT with OUT unset is the same slip as --html "$OUT".
  for (const zvl::CommandWord& w : words) {
    if (w.kind == Kind::Option && w.value.empty() && spellings[w.option].takesValue) {
      why = kEmptyArgument;
      return false;
    }
  }
  // Stops at the first fault, but operands and options before it are already taken: on false the
  // caller's results may be half filled.
  for (const zvl::CommandWord& w : words) {
    switch (w.kind) {
      case Kind::Operand:
        operands.emplace_back(w.value);
        continue;
      case Kind::UnknownOption:
        why = "unknown option " + std::string(w.name);
        return false;
      case Kind::UnwantedValue:
        why = std::string(w.name) + " takes no value";
        return false;
      case Kind::MissingValue:
        why = TakesWhat(*names[w.option]);
        return false;
      case Kind::Option:
        if (!take(w.option, w.value, why)) {
          // A reason set by `take` wins; otherwise `--zone abc` gives "--zone takes a zone
          // number". `why` must therefore come in empty.
          if (why.empty()) why = TakesWhat(*names[w.option]);
          return false;
        }
        continue;
    }
  }
  return true;
}

}  // namespace zvldata
