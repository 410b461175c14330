/*
 * Turns a list of arguments into the run of one command and gives back its exit status. Help,
 * version and empty arguments are settled first, in that order, and only then is the first word
 * compared with the command names. Each branch gathers its options and operands, here or through a
 * parser from the command's own header, and calls its Run function only when the whole line has
 * been understood. Any fault on the way ends in the same two-line message on `err` and kExitUsage,
 * so a mistyped line starts no command.
 */
#include "zvldata/app/app.h"

#include <initializer_list>

#include "zvldata/commands/apply_diff_command.h"
#include "zvldata/commands/build_command.h"
#include "zvldata/commands/check_command.h"
#include "zvldata/commands/dump_command.h"
#include "zvldata/commands/html_command.h"
#include "zvldata/commands/import_command.h"
#include "zvldata/commands/store_options.h"
#include "zvldata/commands/update_command.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_html_view.h"

namespace zvldata {

// One literal: the compiler joins the pieces, so each line must bring its own \n. Nothing here is
// derived from the parsing below, so a new option, a changed limit or a new command has to be
// written into this text by hand too.
const char* const kUsage =
    "Usage: zvldata build [--allow-empty] [--wait S] [--allow-shared-folder]\n"
    "                     [--html OUT] NODES.csv DIR\n"
    "       zvldata check DIR\n"
    "       zvldata dump DIR [--list state|hub]\n"
    "       zvldata import [--zone Z]... [--net N]... [--include-down] [--no-crc]\n"
    "                      [--charset cp437|utf8|latin1] [--na-zone Z]...\n"
    "                      [--wait S] [--allow-shared-folder] [--html OUT] NODELIST DIR\n"
    "       zvldata import --csv [options] NODELIST\n"
    "       zvldata apply-diff NODELIST NODEDIFF OUT\n"
    "       zvldata update [import's --zone, --net, --include-down, --no-crc,\n"
    "                      --charset, --na-zone, --wait, --allow-shared-folder]\n"
    "                      [--quiet] [--list-name NAME] [--diff-name NAME]\n"
    "                      [--html OUT] NLDIR DIR\n"
    "       zvldata html [--title TEXT] [--wait S] [--allow-shared-folder] DIR OUT\n"
    "       zvldata --help | --version\n"
    "\n"
    "Makes and checks the node directory that Zolvane List Door reads.\n"
    "\n"
    "  build  Writes STATE.DAT, HUB.DAT and the eleven index files (STATE.SDX,\n"
    "         CITY.SDX, HUB.SDX, NODEID.SDX, BBSNAME.SDX, PHONE.SDX, HUB.HDX,\n"
    "         NODEID.HDX, BBSNAME.HDX, PHONE.HDX, BAUD.HDX) into DIR, creating\n"
    "         DIR and the folders above it if needed. NODES.csv has a header\n"
    "         row naming the columns\n"
    "         state, city, hub_id, node_id, bbs_name, phone, baud, sysop (any\n"
    "         order) and one row per BBS, at most 5000; UTF-8 text, stored as\n"
    "         CP437. An empty value is stored as a run of \"z\". Bad input is\n"
    "         reported as NODES.csv:LINE:COLUMN and nothing in DIR changes.\n"
    "         NODES.csv \"-\" reads standard input. Blanks around an unquoted\n"
    "         value are dropped. A header with no rows is refused unless\n"
    "         --allow-empty.\n"
    "  check  Validates the files in DIR. Prints each problem as an error\n"
    "         (the door would fail or lose records) or a warning (the door\n"
    "         reads it but shows it wrongly). Exit status 0 when there is no\n"
    "         error.\n"
    "  dump   Writes the records of DIR to standard output as CSV. Without\n"
    "         --list, both files as one NODES.csv that build turns back into\n"
    "         the same files; with --list, one list and only its own columns.\n"
    "  import Reads an FTN nodelist (plain, gzip, bzip2 or xz, or a ZIP,\n"
    "         RAR, LHA or 7-Zip archive holding it; at most 64 MB) and writes\n"
    "         DIR as build does: one record per entry, node ID net/node, hub\n"
    "         ID its Hub, Host, Region or Zone. --zone and --net (repeatable)\n"
    "         keep those zones or nets; Down entries only with\n"
    "         --include-down. The first line's CRC must match unless\n"
    "         --no-crc. Text is read as UTF-8 where it is valid UTF-8 and as\n"
    "         CP437 elsewhere, unless --charset says; letters CP437 lacks\n"
    "         become the nearest letter or ?. City_ST, City_ST_US and\n"
    "         City_PR_CA give the state; a lone code that is also a\n"
    "         country's (NL, DE) only in zone 1, or the --na-zone zones.\n"
    "         Phones 1-AAA-EEE-NNNN become (AAA) EEE-NNNN, 000-... forms\n"
    "         -Internet-, numbers too long for the field -Long number-.\n"
    "         --csv writes the NODES.csv that build takes to standard\n"
    "         output instead.\n"
    "  apply-diff  Applies a nodediff (plain or packed) to NODELIST and writes\n"
    "         the new list to OUT, checked by its CRC.\n"
    "  update The weekly update: takes the newest full list in NLDIR\n"
    "         (NODELIST.nnn, or packed NODELIST.Xnn), applies each newer\n"
    "         nodediff there (NODEDIFF.nnn or .Xnn) that chains onto it,\n"
    "         checking each result's CRC, keeps the newest list it made in\n"
    "         NLDIR as NODELIST.nnn and imports it into DIR. Writes nothing\n"
    "         when DIR already holds that list. --list-name and --diff-name\n"
    "         give an othernet's base names; --quiet prints only problems.\n"
    "  html   Writes a web view of DIR into the folder OUT, replaced whole as\n"
    "         DIR is: index.html (the records inline) with view.js and\n"
    "         view.css beside it; both lists in every List By order, and\n"
    "         the door's searches. Needs no network; serve OUT as static\n"
    "         files or open index.html. --title sets its heading. build,\n"
    "         import and update take --html OUT to refresh it after DIR.\n"
    "\n"
    "Field widths: state 5, city 15, hub_id 8, node_id 8, bbs_name 30,\n"
    "phone 14, baud 10, sysop 29.\n"
    "\n"
    "Exit status: 0 success; 1 refused input, an unsound directory, a failed\n"
    "read or write, or a command line zvldata does not understand; 75 another\n"
    "zvldata kept DIR's lock for all of --wait SECONDS (default 600).\n";

// Takes the flag as a parameter instead of reading the macro itself, so both texts can be had from
// a single build.
std::string VersionText(bool archives) {
  std::string text = "Zolvane List Door (zvldata) 2.00\n";
  // A build without libarchive is otherwise told apart only by a CMake line.
  if (!archives) {
    // Appended below the version line, so the first line reads the same in both kinds of build.
    text +=
        "Built without libarchive: import and apply-diff read plain nodelists and\n"
        "nodediffs only, not packed ones (install libarchive-dev and build again).\n";
  }
  return text;
}

#ifdef ZVL_HAVE_LIBARCHIVE
// The macro is tested only here. Everything else uses the constant, so both branches of
// VersionText are compiled in every build.
constexpr bool kHaveArchives = true;
#else
constexpr bool kHaveArchives = false;
#endif

// `args` starts with the command, not the program name, which is why the loops below begin at 1
// and the size checks count one more than the operands. Every command branch returns, so the end
// is reached only with a name that matched none of them.
int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Returns the status as well as writing the message, so a caller can leave with `return
  // usage(...)`. For an empty line it writes "zvldata: no command" and then the hint about --help.
  auto usage = [&](const std::string& why) {
    err << "zvldata: " << why << "\nTry 'zvldata --help'.\n";
    return kExitUsage;
  };
  // Has to come before args[0] is read below.
  if (args.empty()) return usage("no command");
  // Looks through the whole line, not just its first word, and compares whole arguments. `build
  // --help` finds it, `--help=1` does not, and a word standing where an option's value belongs
  // counts too: `dump d --list --help` prints the help.
  auto given = [&](std::initializer_list<const char*> names) {
    for (const std::string& a : args) {
      for (const char* name : names) {
        if (a == name) return true;
      }
    }
    return false;
  };
  // Comes before all other checks but that for an empty line, so help is printed even when the
  // rest of the line is wrong, holds an empty argument or also asks for --version.
  if (given({"--help", "-h"})) {
    out << kUsage;
    // Success depends on the text having gone out: CheckedOutput turns a failed write into
    // kExitRefused.
    return CheckedOutput(kExitOk, out, err);
  }
  if (given({"--version"})) {
    // `given` finds --version at any place, so `build --version` ends here too, with two
    // arguments, and is refused instead of building.
    if (args.size() != 1) return usage("--version takes no other arguments");
    out << VersionText(kHaveArchives);
    return CheckedOutput(kExitOk, out, err);
  }
  // An unset variable in a script or a unit gives "", which no command
  // takes for a name: say so, not "the root folder cannot be replaced".
  for (const std::string& a : args) {
    // Runs before the command is looked up, so `frob ""` is told about the empty argument, not the
    // unknown command. The branches below can therefore take an empty string to mean "not given".
    if (a.empty()) return usage("an empty argument, where a name belongs (a variable not set?)");
  }
  const std::string& command = args[0];
  // Options and operands may be mixed in any order; operands keep the order they were typed in,
  // the first being the CSV and the second the directory.
  if (command == "build") {
    BuildOptions options;
    std::vector<std::string> operands;
    for (size_t i = 1; i < args.size(); ++i) {
      // Declared inside the loop so that it starts empty for each argument: a leftover reason
      // would turn the next good option into a fault.
      std::string why;
      if (args[i] == "--allow-empty") {
        options.allowEmpty = true;
      } else if (ParseStoreOption(args, i, options.store, why) ||
                 ParseHtmlOption(args, i, options.html, why)) {
        // A true result means that the parser knew the option, not that its value was good; a
        // reason in `why` marks the bad value. The HTML parser is asked only when the store parser
        // did not know the word.
        if (!why.empty()) return usage(why);
      } else if (args[i].rfind("--", 0) == 0) {
        // rfind with position 0 can match only at the start, so this is a prefix test. A lone "-"
        // does not match and becomes an operand, which build reads as standard input.
        return usage("unknown option " + args[i]);
      } else {
        operands.push_back(args[i]);
      }
    }
    // Counted after the loop, so an unknown option is named first: `build --x a` complains of --x,
    // not of the missing operand.
    if (operands.size() != 2) return usage("build takes NODES.csv and DIR");
    return RunBuild(operands[0], operands[1], out, err, options);
  }
  if (command == "check") {
    if (args.size() != 2) return usage("check takes DIR");
    return RunCheck(args[1], out);
  }
  if (command == "dump") {
    // An empty `dir` means that no operand has been seen yet. An empty `list` means that --list
    // was not given, and both files are dumped.
    std::string dir, list;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--list") {
        // Tests that a value follows before ++i steps onto it; `dump d --list` would otherwise
        // read past the end of `args`.
        if (i + 1 >= args.size()) return usage("--list takes state or hub");
        // Moves past the value, so the next turn does not take "state" for DIR. When --list is
        // repeated, the last one counts.
        list = args[++i];
        if (list != "state" && list != "hub") return usage("--list takes state or hub");
      } else if (args[i].rfind("--", 0) == 0) {
        return usage("unknown option " + args[i]);
      } else if (dir.empty()) {
        dir = args[i];
      } else {
        return usage("dump takes one DIR");
      }
    }
    if (dir.empty()) return usage("dump takes DIR");
    return RunDump(dir, list, out, err);
  }
  if (command == "import") {
    ImportOptions options;
    std::string why;
    // The parser gets the whole line, command name included. `options` is used only after it has
    // returned true; otherwise `why` holds the text to print.
    if (!ParseImportArgs(args, options, why)) return usage(why);
    return RunImport(options, out, err);
  }
  if (command == "update") {
    UpdateOptions options;
    std::string why;
    if (!ParseUpdateArgs(args, options, why)) return usage(why);
    return RunUpdate(options, out, err);
  }
  if (command == "html") {
    HtmlOptions options;
    std::string why;
    if (!ParseHtmlArgs(args, options, why)) return usage(why);
    return RunHtml(options, out, err);
  }
  if (command == "apply-diff") {
    // Four is the command and its three operands; apply-diff has no options to parse, so the
    // places on the line are fixed.
    if (args.size() != 4) return usage("apply-diff takes NODELIST, NODEDIFF and OUT");
    return RunApplyDiff(args[1], args[2], args[3], out, err);
  }
  // An option placed before the command ends here as well: `--zone 1 import` is answered with
  // "unknown command --zone".
  return usage("unknown command " + command);
}

}  // namespace zvldata
