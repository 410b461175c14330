/*
 * Makes a new nodelist from an old one and a nodediff. The run checks the three paths, reads both
 * inputs, tells list from diff, and builds the new lines in memory; OUT is written only after all
 * of that has succeeded. Each failure prints its reason and that nothing was written, then returns
 * kExitRefused.
 */
#include "zvldata/commands/apply_diff_command.h"

#include <string_view>
#include <vector>

#include "zvldata/base/text.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/store/place.h"
#include "zvldata/store/shared_folder.h"
#include "zvldata/store/write_file.h"

namespace zvldata {

int RunApplyDiff(const std::string& listPath, const std::string& diffPath,
                 const std::string& outPath, std::ostream& out, std::ostream& err) {
  const std::string nothing = "zvldata: nothing written to " + outPath + "\n";
  std::string listBytes, diffBytes, error;
  // Root reads and writes only where no other user can put a link. OUT's
  // folder is found once, here, and written in as found.
  const Place outPlace = FindPlace(outPath, false, PlaceOf::kFile, false);
  // All three paths are settled before either input is read; the first refusal in this order is
  // the one reported.
  for (const std::string& refused : {SharedPathRefusal(listPath, false, false),
                                     SharedPathRefusal(diffPath, false, false), outPlace.refusal}) {
    if (!refused.empty()) {
      err << "zvldata: " << refused << "\n" << nothing;
      return kExitRefused;
    }
  }
  if (!ReadListFile(listPath, listBytes, error) || !ReadListFile(diffPath, diffBytes, error)) {
    err << "zvldata: " << error << "\n" << nothing;
    return kExitRefused;
  }
  // These lines are views, so listBytes and diffBytes must stay unchanged while they are in use.
  const std::vector<std::string_view> list = SplitListLines(listBytes);
  const std::vector<std::string_view> diff = SplitListLines(diffBytes);
  // The week's two files look alike at the top; given the other way round,
  // say so rather than what line fails.
  const auto second = [](const std::vector<std::string_view>& lines) {
    return ShownInMessage(lines[1], 24);
  };
  const std::string order = "apply-diff takes last week's NODELIST, then the NODEDIFF";
  if (IsNodediff(list)) {
    err << "zvldata: " << listPath << " is a nodediff (line 2 is \"" << second(list)
        << "\"), not a nodelist: " << order << "\n"
        << nothing;
    return kExitRefused;
  }
  if (IsNodelist(diff)) {
    err << "zvldata: " << diffPath << " is a nodelist (line 2 is \"" << second(diff)
        << "\"), not a nodediff: " << order << "\n"
        << nothing;
    return kExitRefused;
  }
  NewList made;
  if (!MakeNewList(list, diff, made, error)) {
    err << "zvldata: " << diffPath << ": " << error << "\n" << nothing;
    return kExitRefused;
  }
  // A list without a stated CRC is still written; the closing message then gives the CRC without
  // "checked".
  if (!made.stated) {
    err << diffPath << ": warning: the new list's first line gives no CRC; it is not checked\n";
  }
  if (!WriteFileReplacing(outPlace, ListFileBytes(made.lines), error)) {
    err << "zvldata: " << error << "\n" << nothing;
    return kExitRefused;
  }
  out << "zvldata: " << outPath << " written: " << made.lines.size() << " lines, CRC " << made.crc
      << (made.stated ? " checked" : "") << "\n";
  return kExitOk;
}

}  // namespace zvldata
