/*
 * Puts together build's --help paragraph at compile time, as a constant whose text the command
 * table can view for as long as the program runs.
 */
#pragma once

#include "zvldata/format/help_text.h"

namespace zvldata {

// build's paragraph names the files it writes as the directory's format
// names them.
inline constexpr HelpText kBuildHelp = [] {
  HelpText files;
  files.Add("Writes ");
  AddFileNames(files);
  files.Add(
      " into DIR, creating DIR and the folders above it if needed. NODES.csv has a header row "
      "naming the columns");
  HelpText help;
  // Wrapped here because the length of this part depends on the file names AddFileNames puts in;
  // the fixed text added next has its line breaks written in by hand.
  AddWrapped(help, files.View(), 64);
  help.Add(
      "state, city, hub_id, node_id, bbs_name, phone, baud, sysop (any\n"
      "order) and one row per BBS, at most 5000; UTF-8 text, stored as\n"
      "CP437. An optional column internet holds a BBS's internet\n"
      "flags as a nodelist writes them (INA:host,ITN:port,IBN,MO),\n"
      "kept in INTERNET.DAT beside the others.\n"
      "An empty value is stored as a run of \"z\". Bad input is\n"
      "reported as NODES.csv:LINE:COLUMN and nothing in DIR changes.\n"
      "NODES.csv \"-\" reads standard input. Blanks around an unquoted\n"
      "value are dropped. A header with no rows is refused unless\n"
      "--allow-empty.\n");
  return help;
}();

}  // namespace zvldata
