/*
 * Ties each command's name to its help text, its options and the function that runs it. Option
 * rows are grouped into tables per command, and kSyntax turns an options type, its tables and a
 * runner into two plain function pointers, so commands with different options types fit in one
 * array. A run goes through ReadCommandLine, which fills options and operands, then to a small
 * function such as Build, which checks the operand count and calls the command itself. A fault in
 * the line travels back as text in `why`, which RunZvldata prints.
 */
#include "zvldata/app/command_table.h"

#include <optional>
#include <utility>
#include <vector>

#include "zvldata/app/build_help.h"
#include "zvldata/base/text.h"
#include "zvldata/commands/apply_diff_command.h"
#include "zvldata/commands/build_command.h"
#include "zvldata/commands/check_command.h"
#include "zvldata/commands/dump_command.h"
#include "zvldata/commands/html_command.h"
#include "zvldata/commands/html_option.h"
#include "zvldata/commands/import_command.h"
#include "zvldata/commands/list_import_options.h"
#include "zvldata/commands/store_options.h"
#include "zvldata/commands/update_command.h"
#include "zvldata/format/html_view.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

// Only hands the line back and prints nothing: RunZvldata adds "zvldata: " and the --help hint to
// whatever is in `why`. A runner that also wrote the fault to `err` would show it twice.
int Usage(std::string& why, std::string line) {
  why = std::move(line);
  return kExitUsage;
}

using Operands = std::vector<std::string>;

// A command whose options are an `Options`, read by the rows of `kTables`
// and run by `kRun` once the line is read.
template <class Options, const auto& kTables,
          int (*kRun)(Options&, const Operands&, std::ostream&, std::ostream&, std::string&)>
constexpr CommandSyntax kSyntax = {
    [] { return NamesOf(std::span<const OptionTable<Options>>(kTables)); },
    [](std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
       std::string& why) {
      // Made anew for each run, so every option starts from its default and nothing carries over
      // between runs in one process.
      Options options;
      Operands operands;
      // The runner is not called when this fails, so a bad option is reported ahead of a wrong
      // number of operands.
      if (!ReadCommandLine(args, std::span<const OptionTable<Options>>(kTables), options, operands,
                           why)) {
        return kExitUsage;
      }
      // `options` is passed as non-const because Import, Update and Html store their operands in
      // it before they call the command.
      return kRun(options, operands, out, err, why);
    },
};

// The options of apply-diff: none.
struct NoOptions {};
// An empty span, since C++ has no arrays of length zero. kSyntax converts its tables to a span
// anyway, so arrays and this both fit.
constexpr std::span<const OptionTable<NoOptions>> kNoTables;

// The options a command has to itself, beside the shared groups.

constexpr OptionRow<BuildOptions> kBuildRows[] = {
    {{.name = "--allow-empty"},
     [](BuildOptions& o, std::string_view, std::string&) { return o.allowEmpty = true; }},
};

// A setter that returns false and leaves `why` alone gets the general message made from the row:
// "--list both" answers "--list takes state or hub". One that fills `why`, as TakeBaseName does,
// has its own words shown instead.
constexpr OptionRow<DumpOptions> kDumpRows[] = {
    {{.name = "--list", .valueName = "state|hub", .takes = "state or hub"},
     [](DumpOptions& o, std::string_view v, std::string&) {
       if (v != "state" && v != "hub") return false;
       o.list = std::string(v);
       return true;
     }},
};

// The assignment yields true, which is also the setter's "value accepted". The operand named in
// this row has to agree with the count Import checks when --csv is given.
constexpr OptionRow<ImportOptions> kImportRows[] = {
    {{.name = "--csv", .formOperands = "NODELIST"},
     [](ImportOptions& o, std::string_view, std::string&) { return o.csv = true; }},
};

// --list-name and --diff-name: a base name a folder listing can match.
bool TakeBaseName(std::string_view option, std::string& base, std::string_view v,
                  std::string& why) {
  // Kept apart from `why`, which must stay empty for a good name: RunZvldata takes any text in
  // `why` as a usage error, whatever status the command returned.
  std::string bad;
  if (!IsListBaseName(v, bad)) {
    why = std::string(option) + " " + bad;
    return false;
  }
  // Reached only by a name that passed, so a refused one leaves the base name as it was.
  base = std::string(v);
  return true;
}

constexpr OptionRow<UpdateOptions> kUpdateRows[] = {
    {{.name = "--quiet", .alias = "-q"},
     [](UpdateOptions& o, std::string_view, std::string&) { return o.quiet = true; }},
    {{.name = "--list-name", .valueName = "NAME", .takes = "a base name"},
     [](UpdateOptions& o, std::string_view v, std::string& why) {
       // A setter is given the value but not the option it belongs to, so the name is written
       // again here. It must match the row's .name, or the message would blame another option.
       return TakeBaseName("--list-name", o.listBase, v, why);
     }},
    {{.name = "--diff-name", .valueName = "NAME", .takes = "a base name"},
     [](UpdateOptions& o, std::string_view v, std::string& why) {
       return TakeBaseName("--diff-name", o.diffBase, v, why);
     }},
    {{.name = "--max-age", .valueName = "DAYS", .takes = "a number of days from 1 to 3650"},
     [](UpdateOptions& o, std::string_view v, std::string&) {
       const std::optional<size_t> days = DecimalNumber(v);
       // The test for no number comes first, as reading an empty optional is undefined. Both ends
       // are allowed: 1 and 3650 pass, 0 and 3651 do not. The limits are also spelled out in
       // .takes, so change them together; they also keep the cast to long below in range.
       if (!days || *days < 1 || *days > 3650) return false;
       o.maxAgeDays = static_cast<long>(*days);
       return true;
     }},
};

// The setter takes any text. An empty title is not its concern: the usage tests expect "--title="
// to be answered as an empty argument.
constexpr OptionRow<HtmlOptions> kHtmlCommandRows[] = {
    {{.name = "--title", .valueName = "TEXT", .takes = "a text"},
     [](HtmlOptions& o, std::string_view v, std::string&) {
       o.title = std::string(v);
       return true;
     }},
};

// Each command's tables, in the order its usage line shows them.
constexpr OptionTable<BuildOptions> kBuildTables[] = {kBuildRows, kStoreOptions<BuildOptions>,
                                                      kHtmlOutOptions<BuildOptions>};
// check and dump have neither the store options nor the HTML output ones, which is why "dump
// --wait 5 d" is an unknown option while build and import accept --wait.
constexpr OptionTable<CheckOptions> kCheckTables[] = {kReadSharedOptions<CheckOptions>};
constexpr OptionTable<DumpOptions> kDumpTables[] = {kDumpRows, kReadSharedOptions<DumpOptions>};
// An option exists only for commands whose tables hold its row. --csv is in kImportRows alone, so
// update refuses it, and import refuses --quiet and --list-name, which are in kUpdateRows. The
// shared groups are templates, instantiated for each command's own options type.
constexpr OptionTable<ImportOptions> kImportTables[] = {kListImportOptions<ImportOptions>,
                                                        kStoreOptions<ImportOptions>, kImportRows,
                                                        kHtmlOutOptions<ImportOptions>};
constexpr OptionTable<UpdateOptions> kUpdateTables[] = {kListImportOptions<UpdateOptions>,
                                                        kStoreOptions<UpdateOptions>, kUpdateRows,
                                                        kHtmlOutOptions<UpdateOptions>};
constexpr OptionTable<HtmlOptions> kHtmlCommandTables[] = {kHtmlCommandRows,
                                                           kStoreOptions<HtmlOptions>};

// Counts what is left once the options are taken out. After "--" everything is an operand, so
// "build -- --allow-empty a b" has three and is refused.
int Build(BuildOptions& options, const Operands& operands, std::ostream& out, std::ostream& err,
          std::string& why) {
  if (operands.size() != 2) return Usage(why, "build takes NODES.csv and DIR");
  return RunBuild(operands[0], operands[1], out, err, options);
}

int Check(CheckOptions& options, const Operands& operands, std::ostream& out, std::ostream& err,
          std::string& why) {
  if (operands.size() != 1) return Usage(why, "check takes DIR");
  return RunCheck(operands[0], out, err, options);
}

// Too few and too many get different lines: "dump -- --list hub" has two operands and is told that
// dump takes one DIR.
int Dump(DumpOptions& options, const Operands& operands, std::ostream& out, std::ostream& err,
         std::string& why) {
  if (operands.empty()) return Usage(why, "dump takes DIR");
  if (operands.size() > 1) return Usage(why, "dump takes one DIR");
  return RunDump(operands[0], options, out, err);
}

int Import(ImportOptions& options, const Operands& operands, std::ostream& out, std::ostream& err,
           std::string& why) {
  // Checked before the operands are counted, so "import --csv --html=out L D" is told of the clash
  // between the options, not of the extra DIR.
  if (options.csv && !options.html.empty()) {
    return Usage(why,
                 "import --csv writes no directory to make a web view of; --html goes without it");
  }
  // --csv writes to standard output and so needs no DIR: exactly one operand with it, exactly two
  // without. "import --csv L D" and "import L" both fail here, each with the line for its own
  // form.
  if (options.csv ? operands.size() != 1 : operands.size() != 2) {
    return Usage(why,
                 options.csv ? "import --csv takes NODELIST" : "import takes NODELIST and DIR");
  }
  options.nodelist = operands[0];
  // With --csv there is no second operand, and reading operands[1] would run past the end of the
  // vector.
  if (!options.csv) options.dir = operands[1];
  return RunImport(options, out, err);
}

// The unnamed first parameter is there only to fit the signature kSyntax expects of a runner.
int ApplyDiff(NoOptions&, const Operands& operands, std::ostream& out, std::ostream& err,
              std::string& why) {
  if (operands.size() != 3) return Usage(why, "apply-diff takes NODELIST, NODEDIFF and OUT");
  return RunApplyDiff(operands[0], operands[1], operands[2], out, err);
}

// update's row sets toSystemLog, so both what RunUpdate writes to `err` and a usage fault returned
// in `why` go through the stream that also feeds the system log.
int Update(UpdateOptions& options, const Operands& operands, std::ostream& out, std::ostream& err,
           std::string& why) {
  if (operands.size() != 2) return Usage(why, "update takes NLDIR and DIR");
  options.nlDir = operands[0];
  options.dir = operands[1];
  return RunUpdate(options, out, err);
}

int Html(HtmlOptions& options, const Operands& operands, std::ostream& out, std::ostream& err,
         std::string& why) {
  // The count must be settled before the operands are read by index below.
  if (operands.size() != 2) return Usage(why, "html takes DIR and OUT");
  options.dir = operands[0];
  options.out = operands[1];
  return RunHtml(options, out, err);
}

// RunZvldata runs the first row whose name equals the first word exactly, so names must differ.
// The order of the rows is the order of the usage lines and of the paragraphs in --help.
constexpr Command kCommands[] = {
    {"build", "NODES.csv DIR", kBuildHelp.View(), kSyntax<BuildOptions, kBuildTables, Build>},
    {"check", "DIR",
     "Validates the files in DIR. Prints each problem as an error\n"
     "(the door would fail or lose records or addresses) or a\n"
     "warning (the door reads it but shows it wrongly). Exit status 0\n"
     "when there is no error.\n",
     kSyntax<CheckOptions, kCheckTables, Check>},
    {"dump", "DIR",
     "Writes the records of DIR to standard output as CSV. Without\n"
     "--list, both files as one NODES.csv that build turns back into\n"
     "the same files; with --list, one list and only its own columns.\n",
     kSyntax<DumpOptions, kDumpTables, Dump>},
    {"import", "NODELIST DIR",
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
     "A country last (City_NZL, City_NZ, City_New_Zealand, City_UK)\n"
     "gives its ISO alpha-3 code; ZZ stays for the rest. The\n"
     "internet flags (INA, ITN, IBN, ..., MO) go to INTERNET.DAT.\n"
     "Phones 1-AAA-EEE-NNNN become (AAA) EEE-NNNN, 000-... forms\n"
     "-Internet-, numbers too long for the field -Long number-.\n"
     "--csv writes the NODES.csv that build takes to standard\n"
     "output instead.\n",
     kSyntax<ImportOptions, kImportTables, Import>},
    {"apply-diff", "NODELIST NODEDIFF OUT",
     "Applies a nodediff (plain or packed) to NODELIST and writes\n"
     "the new list to OUT, checked by its CRC.\n",
     kSyntax<NoOptions, kNoTables, ApplyDiff>},
    {"update", "NLDIR DIR",
     "The weekly update: takes the newest full list in NLDIR\n"
     "(NODELIST.nnn, or packed NODELIST.Xnn), applies each newer\n"
     "nodediff there (NODEDIFF.nnn or .Xnn) that chains onto it,\n"
     "checking each result's CRC, keeps the newest list it made in\n"
     "NLDIR as NODELIST.nnn and imports it into DIR. Writes nothing\n"
     "when DIR already holds that list. --list-name and --diff-name\n"
     "give an othernet's base names; --quiet prints only problems.\n"
     "Every run warns when the list DIR holds is more than --max-age\n"
     "days old (default 14). What it says on standard error goes to\n"
     "the system log too, as zvldata.\n",
     kSyntax<UpdateOptions, kUpdateTables, Update>, /*toSystemLog=*/true},
    {"html", "DIR OUT",
     "Writes a web view of DIR into the folder OUT, replaced whole as\n"
     "DIR is: index.html and a page for each other List By order,\n"
     "every record in each as a table that reads without JavaScript,\n"
     "with view-HASH.js (the door's searches) and view-HASH.css\n"
     "beside them; the internet addresses, telnet ones as telnet://\n"
     "links, found by host. Needs no network; serve OUT as static\n"
     "files or open index.html. --title sets its heading, kept in\n"
     "OUT for later views. build, import and update take --html OUT\n"
     "(and --title) to refresh it after DIR.\n",
     kSyntax<HtmlOptions, kHtmlCommandTables, Html>},
};

// Read before any command, wherever they stand on the line.
constexpr OptionName kProgramNames[] = {
    {.name = "--help", .alias = "-h"},
    {.name = "--version"},
};

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const Command> Commands() { return kCommands; }

// A const at namespace scope would be private to this file; the extern declaration in the header
// is what lets others link to it. RunZvldata finds an option by its index in this span, having
// built its list of spellings in the same order.
const std::span<const OptionName> kProgramOptions = kProgramNames;

}  // namespace zvldata
