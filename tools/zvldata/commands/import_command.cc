#include "zvldata/commands/import_command.h"

#include <optional>
#include <vector>

#include "zvldata/format/layout.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_nodes.h"

namespace zvldata {
namespace {

std::string Plural(int n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What was left out, by reason; empty when nothing was.
std::string LeftOut(const NodelistImport& r) {
  std::vector<std::string> out;
  if (r.down > 0) out.push_back(std::to_string(r.down) + " down");
  if (r.addressTooLong > 0) {
    out.push_back(std::to_string(r.addressTooLong) + " with an address longer than 8 characters");
  }
  if (r.outside > 0) out.push_back(std::to_string(r.outside) + " outside the selection");
  if (r.points > 0) out.push_back(Plural(r.points, "point", "points"));
  std::string s;
  for (size_t i = 0; i < out.size(); ++i) s += (i > 0 ? ", " : "") + out[i];
  return s;
}

std::string Summary(const NodelistImport& r, const std::string& where) {
  const std::string leftOut = LeftOut(r);
  std::string s = "zvldata: " + Plural(r.records, "record", "records") + " written to " + where;
  s += "; left out: " + (leftOut.empty() ? "none" : leftOut) + "; " +
       Plural(r.fieldsCut, "field", "fields") + " cut; " +
       Plural(r.phonesReplaced, "phone", "phones") + " replaced";
  if (r.bytesReplaced > 0)
    s += "; " + Plural(r.bytesReplaced, "control byte", "control bytes") + " replaced";
  if (r.lettersReplaced > 0) {
    s += "; " + Plural(r.lettersReplaced, "letter", "letters") + " with no CP437 form replaced";
  }
  return s + "\n";
}

}  // namespace

bool ParseImportArgs(const std::vector<std::string>& args, ImportOptions& options,
                     std::string& why) {
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--zone" || a == "--net" || a == "--na-zone") {
      const bool isNet = a == "--net";
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].size() > 5 ||
          args[i + 1].find_first_not_of("0123456789") != std::string::npos) {
        why = a + " takes a " + (isNet ? "net" : "zone") + " number";
        return false;
      }
      std::vector<long>& list = a == "--zone" ? options.selection.zones
                                : isNet       ? options.selection.nets
                                              : options.rules.naZones;
      list.push_back(std::stol(args[++i]));
    } else if (a == "--charset") {
      const std::optional<Charset> charset =
          i + 1 < args.size() ? CharsetNamed(args[i + 1]) : std::nullopt;
      if (!charset) {
        why = "--charset takes cp437, utf8 or latin1";
        return false;
      }
      options.rules.charset = *charset;
      ++i;
    } else if (a == "--include-down") {
      options.selection.includeDown = true;
    } else if (a == "--no-crc") {
      options.checkCrc = false;
    } else if (a == "--csv") {
      options.csv = true;
    } else if (a.size() > 1 && a[0] == '-') {
      why = "unknown option " + a;
      return false;
    } else {
      files.push_back(a);
    }
  }
  if (options.csv ? files.size() != 1 : files.size() != 2) {
    why = options.csv ? "import --csv takes NODELIST" : "import takes NODELIST and DIR";
    return false;
  }
  options.nodelist = files[0];
  if (!options.csv) options.dir = files[1];
  return true;
}

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& path = options.nodelist;
  const std::string nothing = options.csv ? "zvldata: nothing written\n"
                                          : "zvldata: nothing written to " + options.dir + "\n";
  std::string bytes, error;
  if (!ReadListFile(path, bytes, error)) {
    err << "zvldata: " << error << "\n" << nothing;
    return kExitRefused;
  }
  const std::vector<std::string_view> lines = SplitListLines(bytes);
  if (lines.empty()) {
    err << "zvldata: " << path << ": the nodelist is empty\n" << nothing;
    return kExitRefused;
  }

  // The week's other file has a list's first line, so its CRC would seem
  // merely wrong.
  if (IsNodediff(lines)) {
    const std::string_view second = lines[1].substr(0, lines[1].find(' '));
    err << "zvldata: " << path << " is a nodediff (line 2 is \"" << second
        << "\"), not a nodelist: turn it into the new list with zvldata apply-diff, then import "
           "that\n"
        << nothing;
    return kExitRefused;
  }
  if (NamesNodesColumns(lines[0])) {
    err << "zvldata: " << path
        << " is a NODES.csv (line 1 names its columns), not a nodelist: zvldata build reads it\n"
        << nothing;
    return kExitRefused;
  }
  const std::optional<uint16_t> stated = StatedCrc(lines[0]);
  if (!stated) {
    err << path << ":1: warning: the first line gives no CRC; the list is not checked\n";
  } else if (const uint16_t crc = ListCrc(lines); crc != *stated) {
    if (options.checkCrc) {
      err << "zvldata: " << path << ": the first line gives CRC " << *stated
          << " but the list's CRC is " << crc
          << ": the list is damaged or was edited (--no-crc imports it anyway)\n"
          << nothing;
      return kExitRefused;
    }
    err << path << ":1: warning: the first line gives CRC " << *stated << " but the list's CRC is "
        << crc << "; imported anyway (--no-crc)\n";
  }

  const NodelistImport result = ReadNodelist(lines, options.selection, options.rules);
  if (!result.problems.empty()) {
    constexpr size_t kShown = 20;
    for (size_t i = 0; i < result.problems.size() && i < kShown; ++i) {
      err << path << ":" << result.problems[i].line << ": " << result.problems[i].message << "\n";
    }
    if (result.problems.size() > kShown) {
      err << "... and " << result.problems.size() - kShown << " more\n";
    }
    err << nothing;
    return kExitRefused;
  }
  for (const LineNote& w : result.warnings) {
    err << path << ":" << w.line << ": warning: " << w.message << "\n";
  }
  if (result.records > kMaxRecords) {
    err << "zvldata: " << path << ": the selection gives " << result.records
        << " records; a list holds at most " << kMaxRecords
        << ": choose part of the network with --zone or --net\n"
        << nothing;
    return kExitRefused;
  }
  // An empty directory would hide every system from the callers: most
  // likely a --zone or --net that the list does not have.
  if (result.records == 0) {
    const Selection& selection = options.selection;
    err << "zvldata: " << path << ": ";
    if ((!selection.zones.empty() || !selection.nets.empty()) && result.outside > 0) {
      err << "no entry is selected (check --zone and --net)\n";
    } else if (const std::string leftOut = LeftOut(result); !leftOut.empty()) {
      err << "the list gives no record; left out: " << leftOut << "\n";
    } else {
      err << "the list holds no entry\n";
    }
    err << nothing;
    return kExitRefused;
  }

  if (options.csv) {
    out << result.csv;
    // Only what reached standard output may be summed up as written.
    if (CheckedOutput(kExitOk, out, err) != kExitOk) return kExitRefused;
    err << Summary(result, "standard output");
    return kExitOk;
  }
  // The CSV goes through build's own reading, so import writes exactly what
  // build would from `import --csv`.
  std::vector<Node> nodes;
  std::vector<Problem> problems;
  if (!ReadNodes(result.csv, nodes, problems)) {
    for (const Problem& p : problems) {
      err << "zvldata: internal error: CSV line " << p.at.line << ": " << p.message << "\n";
    }
    err << nothing;
    return kExitRefused;
  }
  if (!WriteNodes(nodes, options.dir, out, err)) return kExitRefused;
  out << Summary(result, options.dir);
  return kExitOk;
}

}  // namespace zvldata
