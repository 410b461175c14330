/*
 * Turns the lines of a nodelist into an import result, or refuses them with a reason on the error
 * stream, and words the line that closes an import. The reading goes from what kind of file it is,
 * through its CRC, to its entries and their number, and the first check that fails ends it. The
 * records are then moved out of the result, while its counts stay behind, so the summary can still
 * be made from them afterwards.
 */
#include "zvldata/steps/import_list.h"

#include <optional>

#include "directory/records.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/nodediff.h"

namespace zvldata {
namespace {

// Only 1 takes the singular, so 0 gives "0 fields".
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
  // The separator goes before each part but the first: 3 down and 1 point give "3 down, 1 point".
  for (size_t i = 0; i < out.size(); ++i) s += (i > 0 ? ", " : "") + out[i];
  return s;
}

}  // namespace

std::string ImportSummary(const NodelistImport& r, const std::string& where) {
  const std::string leftOut = LeftOut(r);
  std::string s = "zvldata: " + Plural(r.records, "record", "records") + " written to " + where;
  s += "; left out: " + (leftOut.empty() ? "none" : leftOut) + "; " +
       Plural(r.fieldsCut, "field", "fields") + " cut; " +
       Plural(r.phonesReplaced, "phone", "phones") + " replaced";
  // Cut fields and replaced phones are stated even at 0; these two counts appear only when
  // something was replaced.
  if (r.bytesReplaced > 0)
    s += "; " + Plural(r.bytesReplaced, "control byte", "control bytes") + " replaced";
  if (r.lettersReplaced > 0) {
    s += "; " + Plural(r.lettersReplaced, "letter", "letters") + " with no CP437 form replaced";
  }
  return s + "\n";
}

bool ReadListForImport(const std::string& path, const std::vector<std::string_view>& lines,
                       const ListImportOptions& options, const std::string& nothing,
                       NodelistImport& result, std::ostream& err) {
  // Comes first because the checks below read lines[0].
  if (lines.empty()) {
    err << "zvldata: " << path << ": the nodelist is empty\n" << nothing;
    return false;
  }
  // The week's other file has a list's first line, so its CRC would seem
  // merely wrong.
  if (IsNodediff(lines)) {
    // Relies on IsNodediff holding only where there is a second line. If that line has no blank,
    // find gives npos and substr keeps it whole.
    const std::string_view second = lines[1].substr(0, lines[1].find(' '));
    err << "zvldata: " << path << " is a nodediff (line 2 is \"" << second
        << "\"), not a nodelist: turn it into the new list with zvldata apply-diff, then import "
           "that\n"
        << nothing;
    return false;
  }
  // Asked before the general refusal, so the message can name the command that does read such a
  // file.
  if (NamesNodesColumns(lines[0])) {
    err << "zvldata: " << path
        << " is a NODES.csv (line 1 names its columns), not a nodelist: zvldata build reads it\n"
        << nothing;
    return false;
  }
  // Anything else the path led to is named, never quoted line by line.
  if (!IsNodelist(lines)) {
    err << "zvldata: " << path
        << " is not a nodelist (its first line is no comment, or its second neither a comment "
           "nor an entry); none of it is shown\n"
        << nothing;
    return false;
  }
  // A list that states no CRC is still imported, with a warning at most, even when checkCrc is
  // set.
  const std::optional<uint16_t> stated = StatedCrc(lines[0]);
  if (!stated) {
    if (options.showWarnings) {
      err << path << ":1: warning: the first line gives no CRC; the list is not checked\n";
    }
  } else if (!options.checkCrc) {
    if (options.showWarnings) {
      // ListCrc runs only when the check is on and no knownCrc was handed in.
      err << path << ":1: warning: the list's CRC is not checked (--no-crc)\n";
    }
  } else if (const uint16_t crc = options.knownCrc ? *options.knownCrc : ListCrc(lines);
             crc != *stated) {
    err << "zvldata: " << path << ": the first line gives CRC " << *stated
        << " but the list's CRC is " << crc
        << ": the list is damaged or was edited (--no-crc imports it anyway)\n"
        << nothing;
    return false;
  }

  // The refusals above leave the caller's `result` untouched; those below leave it filled with the
  // refused reading.
  result = ReadNodelist(lines, options.selection, options.rules, options.made);
  const auto line = [&](std::string_view kind) {
    // The returned lambda outlives this call, but `path` belongs to the caller and `kind` views a
    // literal, so both last through Say.
    return [&path, kind](std::ostream& out, const LineNote& note) {
      out << path << ":" << note.line << ": " << kind << note.message << "\n";
    };
  };
  // Problems are printed whatever showWarnings says, and they end the import before a warning is
  // shown.
  if (!result.problems.empty()) {
    result.problems.Say(err, kProblemsShown, line(""), [](std::ostream& out, size_t more) {
      out << "... and " << more << " more\n";
    });
    err << nothing;
    return false;
  }
  if (options.showWarnings) {
    result.warnings.Say(err, kImportWarningsShown, line("warning: "),
                        [&path](std::ostream& out, size_t more) {
                          out << path << ": ... and " << more << " more warnings\n";
                        });
  }
  // Exactly kMaxRecords records still pass.
  if (result.records > zvl::kMaxRecords) {
    err << "zvldata: " << path << ": the selection gives " << result.records
        << " records; a list holds at most " << zvl::kMaxRecords
        << ": choose part of the network with --zone or --net\n"
        << nothing;
    return false;
  }
  // An empty directory would hide every system from the callers: most
  // likely a --zone or --net that the list does not have.
  if (result.records == 0) {
    const Selection& selection = options.selection;
    err << "zvldata: " << path << ": ";
    // The selection is blamed only if it really excluded something: with --zone given, 5 entries
    // down and none outside, the message is "left out: 5 down".
    if ((!selection.zones.empty() || !selection.nets.empty()) && result.outside > 0) {
      err << "no entry is selected (check --zone and --net)\n";
    } else if (const std::string leftOut = LeftOut(result); !leftOut.empty()) {
      err << "the list gives no record; left out: " << leftOut << "\n";
    } else {
      err << "the list holds no entry\n";
    }
    err << nothing;
    return false;
  }
  return true;
}

bool NodesOfImport(NodelistImport& result, const std::string& nothing, std::vector<Node>& nodes,
                   std::ostream& err) {
  // A second call on the same result is refused too: its nodes are gone while `records` keeps its
  // count.
  if (static_cast<int>(result.nodes.size()) != result.records) {
    err << "zvldata: internal error: " << result.nodes.size() << " records read for "
        << result.records << " entries\n"
        << nothing;
    return false;
  }
  nodes = std::move(result.nodes);
  result.nodes.clear();
  return true;
}

}  // namespace zvldata
