#include "zvldata/app/command_table.h"

#include <utility>

#include "zvldata/app/build_help.h"
#include "zvldata/commands/apply_diff_command.h"
#include "zvldata/commands/build_command.h"
#include "zvldata/commands/check_command.h"
#include "zvldata/commands/dump_command.h"
#include "zvldata/commands/html_command.h"
#include "zvldata/commands/html_option.h"
#include "zvldata/commands/import_command.h"
#include "zvldata/commands/list_options.h"
#include "zvldata/commands/store_options.h"
#include "zvldata/commands/update_command.h"
#include "zvldata/format/html_view.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

int Usage(std::string& why, std::string line) {
  why = std::move(line);
  return kExitUsage;
}

// The options a command has to itself, beside the shared groups.

constexpr OptionRow kBuildRows[] = {
    {"--allow-empty", "", "", "",
     [](CommandLine& l, std::string_view, std::string&) { return l.build.allowEmpty = true; }},
};

constexpr OptionRow kDumpRows[] = {
    {"--list", "", "state|hub", "state or hub",
     [](CommandLine& l, std::string_view v, std::string&) {
       if (v != "state" && v != "hub") return false;
       l.dumpList = std::string(v);
       return true;
     }},
};

constexpr OptionRow kImportRows[] = {
    {"--csv", "", "", "",
     [](CommandLine& l, std::string_view, std::string&) { return l.import.csv = true; }},
};

// --list-name and --diff-name: a base name a folder listing can match.
bool TakeBaseName(std::string_view option, std::string& base, std::string_view v,
                  std::string& why) {
  std::string bad;
  if (!IsListBaseName(v, bad)) {
    why = std::string(option) + " " + bad;
    return false;
  }
  base = std::string(v);
  return true;
}

constexpr OptionRow kUpdateRows[] = {
    {"--quiet", "-q", "", "",
     [](CommandLine& l, std::string_view, std::string&) { return l.update.quiet = true; }},
    {"--list-name", "", "NAME", "a base name",
     [](CommandLine& l, std::string_view v, std::string& why) {
       return TakeBaseName("--list-name", l.update.listBase, v, why);
     }},
    {"--diff-name", "", "NAME", "a base name",
     [](CommandLine& l, std::string_view v, std::string& why) {
       return TakeBaseName("--diff-name", l.update.diffBase, v, why);
     }},
};

constexpr OptionRow kHtmlRows[] = {
    {"--title", "", "TEXT", "a text",
     [](CommandLine& l, std::string_view v, std::string&) {
       l.htmlTitle = std::string(v);
       return true;
     }},
};

const OptionTable kBuildOptions[] = {kBuildRows, kStoreOptions, kHtmlOutOptions};
const OptionTable kDumpOptions[] = {kDumpRows};
const OptionTable kImportOptions[] = {kListOptions, kStoreOptions, kImportRows, kHtmlOutOptions};
const OptionTable kUpdateOptions[] = {kListOptions, kStoreOptions, kUpdateRows, kHtmlOutOptions};
const OptionTable kHtmlOptions[] = {kHtmlRows, kStoreOptions};

int Build(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why) {
  if (line.operands.size() != 2) return Usage(why, "build takes NODES.csv and DIR");
  BuildOptions options = line.build;
  options.store = line.store;
  options.html = line.html;
  return RunBuild(line.operands[0], line.operands[1], out, err, options);
}

int Check(const CommandLine& line, std::ostream& out, std::ostream&, std::string& why) {
  if (line.operands.size() != 1) return Usage(why, "check takes DIR");
  return RunCheck(line.operands[0], out);
}

int Dump(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why) {
  if (line.operands.empty()) return Usage(why, "dump takes DIR");
  if (line.operands.size() > 1) return Usage(why, "dump takes one DIR");
  return RunDump(line.operands[0], line.dumpList, out, err);
}

int Import(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why) {
  ImportOptions options = line.import;
  if (options.csv && !line.html.empty()) {
    return Usage(why,
                 "import --csv writes no directory to make a web view of; --html goes without it");
  }
  if (options.csv ? line.operands.size() != 1 : line.operands.size() != 2) {
    return Usage(why,
                 options.csv ? "import --csv takes NODELIST" : "import takes NODELIST and DIR");
  }
  static_cast<ListImportOptions&>(options) = line.list;
  options.store = line.store;
  options.html = line.html;
  options.nodelist = line.operands[0];
  if (!options.csv) options.dir = line.operands[1];
  return RunImport(options, out, err);
}

int ApplyDiff(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why) {
  if (line.operands.size() != 3) return Usage(why, "apply-diff takes NODELIST, NODEDIFF and OUT");
  return RunApplyDiff(line.operands[0], line.operands[1], line.operands[2], out, err);
}

int Update(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why) {
  if (line.operands.size() != 2) return Usage(why, "update takes NLDIR and DIR");
  UpdateOptions options = line.update;
  static_cast<ListImportOptions&>(options) = line.list;
  options.store = line.store;
  options.html = line.html;
  options.nlDir = line.operands[0];
  options.dir = line.operands[1];
  return RunUpdate(options, out, err);
}

int Html(const CommandLine& line, std::ostream& out, std::ostream& err, std::string& why) {
  if (line.operands.size() != 2) return Usage(why, "html takes DIR and OUT");
  HtmlOptions options;
  options.dir = line.operands[0];
  options.out = line.operands[1];
  options.title = line.htmlTitle.empty() ? std::string(kDefaultHtmlTitle) : line.htmlTitle;
  options.store = line.store;
  return RunHtml(options, out, err);
}

constexpr Command kCommands[] = {
    {"build",
     "zvldata build [--allow-empty] [--wait S] [--allow-shared-folder]\n"
     "              [--html OUT] NODES.csv DIR\n",
     kBuildHelp.View(), kBuildOptions, Build},
    {"check",
     "zvldata check DIR\n",
     "Validates the files in DIR. Prints each problem as an error\n"
     "(the door would fail or lose records) or a warning (the door\n"
     "reads it but shows it wrongly). Exit status 0 when there is no\n"
     "error.\n",
     {},
     Check},
    {"dump", "zvldata dump DIR [--list state|hub]\n",
     "Writes the records of DIR to standard output as CSV. Without\n"
     "--list, both files as one NODES.csv that build turns back into\n"
     "the same files; with --list, one list and only its own columns.\n",
     kDumpOptions, Dump},
    {"import",
     "zvldata import [--zone Z]... [--net N]... [--include-down] [--no-crc]\n"
     "               [--charset cp437|utf8|latin1] [--na-zone Z]...\n"
     "               [--wait S] [--allow-shared-folder] [--html OUT]\n"
     "               NODELIST DIR\n"
     "zvldata import --csv [options] NODELIST\n",
     "Reads an FTN nodelist (plain, gzip, bzip2 or xz, or a ZIP,\n"
     "RAR, LHA or 7-Zip archive holding it; at most 64 MB) and writes\n"
     "DIR as build does: one record per entry, node ID net/node, hub\n"
     "ID its Hub, Host, Region or Zone. --zone and --net (repeatable)\n"
     "keep those zones or nets; Down entries only with\n"
     "--include-down. The first line's CRC must match unless\n"
     "--no-crc. Text is read as UTF-8 where it is valid UTF-8 and as\n"
     "CP437 elsewhere, unless --charset says; letters CP437 lacks\n"
     "become the nearest letter or ?. City_ST, City_ST_US and\n"
     "City_PR_CA give the state; a lone code that is also a\n"
     "country's (NL, DE) only in zone 1, or the --na-zone zones.\n"
     "Phones 1-AAA-EEE-NNNN become (AAA) EEE-NNNN, 000-... forms\n"
     "-Internet-, numbers too long for the field -Long number-.\n"
     "--csv writes the NODES.csv that build takes to standard\n"
     "output instead.\n",
     kImportOptions, Import},
    {"apply-diff",
     "zvldata apply-diff NODELIST NODEDIFF OUT\n",
     "Applies a nodediff (plain or packed) to NODELIST and writes\n"
     "the new list to OUT, checked by its CRC.\n",
     {},
     ApplyDiff},
    {"update",
     "zvldata update [import's --zone, --net, --include-down, --no-crc,\n"
     "               --charset, --na-zone, --wait, --allow-shared-folder]\n"
     "               [--quiet|-q] [--list-name NAME] [--diff-name NAME]\n"
     "               [--html OUT] NLDIR DIR\n",
     "The weekly update: takes the newest full list in NLDIR\n"
     "(NODELIST.nnn, or packed NODELIST.Xnn), applies each newer\n"
     "nodediff there (NODEDIFF.nnn or .Xnn) that chains onto it,\n"
     "checking each result's CRC, keeps the newest list it made in\n"
     "NLDIR as NODELIST.nnn and imports it into DIR. Writes nothing\n"
     "when DIR already holds that list. --list-name and --diff-name\n"
     "give an othernet's base names; --quiet prints only problems.\n",
     kUpdateOptions, Update},
    {"html", "zvldata html [--title TEXT] [--wait S] [--allow-shared-folder] DIR OUT\n",
     "Writes a web view of DIR into the folder OUT, replaced whole as\n"
     "DIR is: index.html (the records inline) with view.js and\n"
     "view.css beside it; both lists in every List By order, and\n"
     "the door's searches. Needs no network; serve OUT as static\n"
     "files or open index.html. --title sets its heading. build,\n"
     "import and update take --html OUT to refresh it after DIR.\n",
     kHtmlOptions, Html},
};

// Read before any command, wherever they stand on the line.
constexpr OptionRow kProgramRows[] = {
    {"--help", "-h", "", "", nullptr},
    {"--version", "", "", "", nullptr},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const OptionTable kProgramOptions = kProgramRows;
const std::string_view kProgramUsage = "zvldata --help | -h | --version\n";

}  // namespace zvldata
