#include "zvldata/app/app.h"

#include <span>
#include <string_view>

#include "kit/command_words.h"
#include "kit/sysop_log.h"
#include "kit/version.h"
#include "zvldata/app/command_table.h"
#include "zvldata/app/logged_lines.h"
#include "zvldata/app/usage_lines.h"
#include "zvldata/commands/command_line.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

// What --help says after the usage lines and after the commands.
constexpr std::string_view kIntro =
    "Makes and checks the node directory that Zolvane List Door reads.\n";
constexpr std::string_view kClosing =
    "Field widths: state 5, city 15, hub_id 8, node_id 8, bbs_name 30,\n"
    "phone 14, baud 10, sysop 29.\n"
    "\n"
    "Exit status: 0 success; 1 refused input, an unsound directory, a failed\n"
    "read or write, or a command line zvldata does not understand; 75 another\n"
    "zvldata kept DIR's lock for all of --wait SECONDS (default 600).\n";

// `lead`, then the lines of `text`, each after the first at `indent`.
void AddLines(std::string& to, std::string_view lead, std::string_view text, size_t indent) {
  to += lead;
  for (size_t nl; (nl = text.find('\n')) != std::string_view::npos;) {
    to += text.substr(0, nl + 1);
    text.remove_prefix(nl + 1);
    if (!text.empty()) to += std::string(indent, ' ');
  }
  to += text;
}

// A command line zvldata does not understand, in one line.
int Usage(std::ostream& err, const std::string& why) {
  err << "zvldata: " << why << "\nTry 'zvldata --help'.\n";
  return kExitUsage;
}

}  // namespace

std::string UsageText() {
  constexpr size_t kUsageIndent = 7;  // under "Usage: "
  constexpr size_t kHelpColumn = 9;   // "  build  " and the lines under it
  std::string text;
  std::string_view lead = "Usage: ";
  for (const Command& c : Commands()) {
    AddLines(text, lead, UsageLines(c), kUsageIndent);
    lead = "       ";
  }
  AddLines(text, lead, ProgramUsageLine(kProgramOptions), kUsageIndent);
  text += "\n";
  text += kIntro;
  text += "\n";
  for (const Command& c : Commands()) {
    std::string name = "  " + std::string(c.name);
    // A long name keeps two blanks before its paragraph.
    name += name.size() < kHelpColumn ? std::string(kHelpColumn - name.size(), ' ') : "  ";
    AddLines(text, name, c.help, kHelpColumn);
  }
  text += "\n";
  text += kClosing;
  return text;
}

std::string VersionText(bool archives) {
  std::string text = "Zolvane List Door (zvldata) " ZVL_VERSION "\n";
  // A build without libarchive is otherwise told apart only by a CMake line.
  if (!archives) {
    text +=
        "Built without libarchive: import, apply-diff and update read plain\n"
        "nodelists and nodediffs only, not packed ones (install libarchive-dev and\n"
        "build again).\n";
  }
  return text;
}

#ifdef ZVL_HAVE_LIBARCHIVE
constexpr bool kHaveArchives = true;
#else
constexpr bool kHaveArchives = false;
#endif

int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [&](const std::string& why) { return Usage(err, why); };
  if (args.empty()) return usage("no command");
  const std::vector<std::string_view> line(args.begin(), args.end());
  // zvldata's own options count wherever they stand before "--": --help
  // even as another option's value.
  std::vector<zvl::OptionSpelling> spellings;
  for (const OptionName& o : kProgramOptions) spellings.push_back({o.name, o.alias, false});
  bool help = false, version = false;
  std::string fault;
  for (const zvl::CommandWord& w : zvl::ReadCommandWords(line, spellings)) {
    if (w.kind == zvl::CommandWord::Kind::Option) {
      help = help || kProgramOptions[w.option].name == "--help";
      version = version || kProgramOptions[w.option].name == "--version";
    } else if (w.kind == zvl::CommandWord::Kind::UnwantedValue && fault.empty()) {
      fault = std::string(w.name) + " takes no value";
    }
  }
  if (help) {
    out << UsageText();
    return CheckedOutput(kExitOk, out, err);
  }
  if (!fault.empty()) return usage(fault);
  if (version) {
    if (args.size() != 1) return usage("--version takes no other arguments");
    out << VersionText(kHaveArchives);
    return CheckedOutput(kExitOk, out, err);
  }
  for (const std::string& a : args) {
    if (a.empty()) return usage(std::string(kEmptyArgument));
  }
  const std::string& name = args[0];
  for (const Command& c : Commands()) {
    if (name != c.name) continue;
    auto run = [&](std::ostream& said) {
      std::string why;
      const int status =
          c.syntax.run(std::span<const std::string_view>(line).subspan(1), out, said, why);
      return why.empty() ? status : Usage(said, why);
    };
    if (!c.toSystemLog) return run(err);
    // Its command line's faults too: a cron line that never runs is
    // heard of only there when cron has no mail to send.
    zvl::SystemLogSink log(/*toStderr=*/false, "zvldata");
    LoggedLines lines(err, log);
    std::ostream logged(&lines);
    return run(logged);
  }
  return usage("unknown command " + name);
}

}  // namespace zvldata
