#pragma once

// Lists of given days, the nodediffs between them, and the mailer's folder
// beside the door's directory, for the tests of zvldata update.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/app/app.h"

namespace zvldata::testing {

// A list of day `day`: its first line states the CRC of `lines`.
inline std::string ListOfDay(int day, const std::vector<std::string>& lines, bool rightCrc = true) {
  std::string body;
  for (const std::string& l : lines) body += l + "\r\n";
  const uint16_t crc = ReferenceCrc(body) ^ (rightCrc ? 0 : 0x0101);
  return ";A Testnet Nodelist -- Day number " + std::to_string(day) + " : " + std::to_string(crc) +
         "\r\n" + body + "\x1A";
}

// The same list dated as networks date theirs: its year before the day
// number (";A Testnet Nodelist of 2027 -- Day number 10 : CRC").
inline std::string ListOfDate(int year, int day, const std::vector<std::string>& lines) {
  std::string list = ListOfDay(day, lines);
  return list.insert(list.find(" -- Day number"), " of " + std::to_string(year));
}

inline std::vector<std::string> LinesOf(const std::string& list) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(list.substr(at, end - at));
  }
  return lines;
}

// The nodediff from `oldList` to `newList`: the shared lines after the
// first copied, the rest of the old deleted, the rest of the new added.
inline std::string DiffOf(const std::string& oldList, const std::string& newList) {
  const std::vector<std::string> a = LinesOf(oldList), b = LinesOf(newList);
  size_t same = 1;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  std::string diff = a[0] + "\r\nD1\r\nA1\r\n" + b[0] + "\r\n";
  if (same > 1) diff += "C" + std::to_string(same - 1) + "\r\n";
  if (a.size() > same) diff += "D" + std::to_string(a.size() - same) + "\r\n";
  if (b.size() > same) {
    diff += "A" + std::to_string(b.size() - same) + "\r\n";
    for (size_t i = same; i < b.size(); ++i) diff += b[i] + "\r\n";
  }
  return diff + "\x1A";
}

inline const std::vector<std::string> kWeek1 = {
    "Zone,1,Zone_One,North_America,Ann_Orvley,-Unpublished-,33600,CM",
    "Host,102,Seattle_Net,Seattle_WA,Edna_Fal,1-206-555-0103,9600",
    ",7,Lantern,Tacoma_WA,Floyd_Gor,1-253-555-0104,9600",
    "Hub,100,First_Hub,Tacoma_WA,Gwen_Hal,1-253-555-0105,9600",
    ",101,Under_First,Olympia_WA,Hank_Ist,1-360-555-0106,9600",
    "Host,103,Portland_Net,Portland_OR,Milo_Nor,1-503-555-0110,9600",
    ",1,Portland_Node,Portland_OR,Nell_Orv,1-503-555-0111,9600",
    // A warning every week: the address does not fit a node ID.
    "Zone,2,Zone_Two,Europe,Otis_Pel,46-8-5550100,9600",
    "Host,2454,Long_Net,Stockholm,Pearl_Quen,46-8-5550101,9600",
    ",1234,Long_Node,Uppsala,Quinn_Ros,46-18-5550102,9600"};

inline std::vector<std::string> Week2() {
  std::vector<std::string> w = kWeek1;
  w.insert(w.begin() + 5, ",102,New_Under_First,Olympia_WA,Iris_Jor,1-360-555-0107,9600");
  return w;
}

inline std::vector<std::string> Week3() {
  std::vector<std::string> w = Week2();
  w[2] = ",7,Renamed_Lantern,Tacoma_WA,Floyd_Gor,1-253-555-0104,14400";
  w.erase(w.begin() + 6);
  return w;
}

// What a quiet update says on the one run that makes DIR.
inline std::string CreatedLine(const std::string& dir) {
  return "zvldata: warning: created " + dir +
         ": there was no directory there; the door reads it only where its --data names it (a "
         "first run, or a mistyped path?)\n";
}

// The names in `folder`, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What import of `list` writes, file by file.
inline std::map<std::string, std::string> ImportOf(const std::string& list,
                                                   const std::vector<std::string>& options = {}) {
  zvl::testing::TempDir scratch;
  scratch.Write("LIST", list);
  std::vector<std::string> args = {"import"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(scratch.path() + "/LIST");
  args.push_back(scratch.path() + "/data");
  const Outcome r = Zvldata(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadDir(scratch.path() + "/data");
}

// The mailer's folder and the door's directory, side by side.
struct Folders {
  zvl::testing::TempDir scratch;
  std::string nl = scratch.path() + "/nodelists";
  std::string dir = scratch.path() + "/data";
  Folders() { std::filesystem::create_directory(nl); }
  void Put(const std::string& name, const std::string& bytes) const {
    scratch.Write("nodelists/" + name, bytes);
  }
  // The week most tests start from: the list of day 351 and the nodediff
  // that makes day 358's (Week2) of it. Returns the list.
  std::string PutWeeks351And358() const {
    const std::string list351 = ListOfDay(351, kWeek1);
    Put("NODELIST.351", list351);
    Put("NODEDIFF.358", DiffOf(list351, ListOfDay(358, Week2())));
    return list351;
  }
  Outcome Update(std::vector<std::string> options = {}) const {
    std::vector<std::string> args = {"update"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(nl);
    args.push_back(dir);
    return Zvldata(args);
  }
};

}  // namespace zvldata::testing
