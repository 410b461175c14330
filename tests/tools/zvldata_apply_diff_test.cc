// zvldata apply-diff: a nodediff turns last week's list into this week's,
// or is refused with the output left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/nodelist_fixture.h"
#include "zvldata/app/app.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

using testing::ListForm;
using testing::MakeNodelist;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

// MakeNodelist puts a first line before these six, so the file has seven lines. Once D1 has
// dropped that first line six are left, which is why C6 copies the whole rest in the cases below.
const std::vector<std::string> kOld = {
    "Zone,1,Z,Z,Z,-Unpublished-,300",         "Host,102,H,Seattle_WA,H,-Unpublished-,300",
    ",1,One,Tacoma_WA,S,-Unpublished-,300",   ",2,Two,Tacoma_WA,S,-Unpublished-,300",
    ",3,Three,Tacoma_WA,S,-Unpublished-,300", ";E the end"};
// Against kOld, line ,2 gives way to ,4, and ,5 is put in before the closing comment. The tests
// pass kNew[3] and kNew[5] as the lines to add, so a change of order here must be matched in their
// commands.
const std::vector<std::string> kNew = {"Zone,1,Z,Z,Z,-Unpublished-,300",
                                       "Host,102,H,Seattle_WA,H,-Unpublished-,300",
                                       ",1,One,Tacoma_WA,S,-Unpublished-,300",
                                       ",4,Four,Olympia_WA,S,-Unpublished-,300",
                                       ",3,Three,Tacoma_WA,S,-Unpublished-,300",
                                       ",5,Five,Olympia_WA,S,-Unpublished-,300",
                                       ";E the end"};

// The list must have CR LF line ends: with LF only, find gives npos and substr returns the whole
// list. That is why the tests take the line from the CR LF form even when an LF list is applied.
std::string FirstLineOf(const std::string& list) { return list.substr(0, list.find("\r\n")); }

// A nodediff: the old list's first line, then `commands` (CR LF lines).
std::string Diff(const std::string& oldList, const std::vector<std::string>& commands,
                 bool crlf = true) {
  std::string text = FirstLineOf(oldList) + (crlf ? "\r\n" : "\n");
  for (const std::string& c : commands) text += c + (crlf ? "\r\n" : "\n");
  return text + "\x1A";
}

// A list, a nodediff and an output path in a folder of their own. dir is declared first because
// the three paths are built from it, in the order of declaration.
struct Scratch {
  TempDir dir;
  std::string list = dir.path() + "/NODELIST.115";
  std::string diff = dir.path() + "/NODEDIFF.122";
  std::string out = dir.path() + "/NODELIST.122";
  // Writes both inputs, runs apply-diff on them and returns its exit status. It does not touch out
  // itself, so a test can put a file there beforehand, or none, and see what the run did.
  int Apply(const std::string& listBytes, const std::string& diffBytes,
            std::string* err = nullptr) {
    dir.Write("NODELIST.115", listBytes);
    dir.Write("NODEDIFF.122", diffBytes);
    std::ostringstream o, e;
    const int status = RunZvldata({"apply-diff", list, diff, out}, o, e);
    if (err != nullptr) *err = e.str();
    return status;
  }
};

TEST(ZvldataApplyDiff, AddsDeletesAndCopiesIntoTheNextList) {
  const std::string oldList = MakeNodelist(kOld);
  const std::string newList = MakeNodelist(kNew);
  // The old list as LF-only lines without 1A: the result is CR LF with 1A.
  std::string oldLf = MakeNodelist(kOld, {testing::FirstLine::RightCrc, false, false});
  // The same nodediff fits both forms: MakeNodelist counts the CRC with CR LF whatever the file
  // uses, so the text of the first line is the same.
  for (const std::string& listBytes : {oldList, oldLf}) {
    Scratch s;
    std::string err;
    // D1 and A1 swap the first line; C3 copies Zone, Host and ,1; D1 drops ,2 and A1 adds ,4; C1
    // copies ,3; A1 adds ,5; the last C1 copies the closing comment. That uses up the seven old
    // lines: 1 + 3 + 1 + 1 + 1.
    ASSERT_EQ(s.Apply(listBytes,
                      Diff(oldList, {"D1", "A1", FirstLineOf(newList), "C3", "D1", "A1", kNew[3],
                                     "C1", "A1", kNew[5], "C1"}),
                      &err),
              0)
        << err;
    const std::string got = ReadFileBytes(s.out);
    EXPECT_EQ(got, newList);  // line for line, CR LF, final 1A
    const std::vector<std::string_view> lines = SplitListLines(got);
    EXPECT_EQ(StatedCrc(lines[0]), ListCrc(lines));
  }
  // The new list can go straight on to the import.
  Scratch s;
  ASSERT_EQ(s.Apply(oldList, Diff(oldList,
                                  {"D1", "A1", FirstLineOf(newList), "C3", "D1", "A1", kNew[3],
                                   "C1", "A1", kNew[5], "C1"},
                                  false)),
            0);
  std::ostringstream o, e;
  EXPECT_EQ(RunZvldata({"import", s.out, s.dir.path() + "/data"}, o, e), 0) << e.str();
  // kNew has seven lines, but the last starts with a semicolon and is a comment, which leaves the
  // zone, the host and four nodes.
  EXPECT_NE(o.str().find("6 records written"), std::string::npos) << o.str();
}

TEST(ZvldataApplyDiff, RefusalsLeaveTheOutputAlone) {
  const std::string oldList = MakeNodelist(kOld);
  const std::string newList = MakeNodelist(kNew);
  const std::string good = FirstLineOf(newList);
  // The new list's first line with a CRC that is one off.
  std::string badCrc = good;
  // The line ends in the CRC, so its last digit is changed to another digit: 4 becomes 5, and 9
  // becomes 8 because the character after 9 is no digit. The line keeps its form and only the
  // value is wrong.
  badCrc.back() = badCrc.back() == '9' ? '8' : static_cast<char>(badCrc.back() + 1);
  const std::string otherList = MakeNodelist({"Zone,2,Z,Z,Z,-Unpublished-,300"});
  const struct {
    const char* what;
    std::string diff;
    std::string message;
  } cases[] = {
      // Both first lines in full: the day number that tells them apart is
      // near the end.
      {"a diff for another list", Diff(otherList, {"D1", "A1", good, "C6"}),
       "line 1: the nodediff is for the list \"" + FirstLineOf(otherList) + "\", not for \"" +
           FirstLineOf(oldList) + "\""},
      {"copies past the end", Diff(oldList, {"D1", "A1", good, "C9"}),
       "line 5: C9 runs past the end of the list (6 lines are left)"},
      {"deletes past the end", Diff(oldList, {"D1", "A1", good, "C5", "D2"}),
       "line 6: D2 runs past the end"},
      {"adds more lines than it has", Diff(oldList, {"D1", "A3", good}),
       "line 3: A3 adds more lines than the nodediff has (1 follow)"},
      {"adds just one line more than it has", Diff(oldList, {"D1", "A2", good}),
       "line 3: A2 adds more lines than the nodediff has (1 follow)"},
      {"a bad command", Diff(oldList, {"D1", "A1", good, "X6"}), "line 5: \"X6\" is not a command"},
      {"a count that is no number", Diff(oldList, {"D1", "A1", good, "C6x"}),
       "line 5: \"C6x\" is not a command"},
      {"no count", Diff(oldList, {"D1", "A1", good, "C"}), "line 5: \"C\" is not a command"},
      {"stops before the list ends", Diff(oldList, {"D1", "A1", good, "C3"}),
       "the nodediff ends at line 4 of the list's 7 lines"},
      {"a result with a wrong CRC", Diff(oldList, {"D1", "A1", badCrc, "C6"}),
       "the new list's first line gives CRC"},
      {"an empty diff", "", "the nodediff is empty"},
      {"this week's list in the diff's place", newList,
       "NODEDIFF.122 is a nodelist (line 2 is \"Zone,1,Z,Z,Z,-Unpublishe...\"), not a "
       "nodediff: apply-diff takes last week's NODELIST, then the NODEDIFF"},
  };
  for (const auto& c : cases) {
    Scratch s;
    s.dir.Write("NODELIST.122", "last week's output");
    std::string err;
    EXPECT_EQ(s.Apply(oldList, c.diff, &err), 1) << c.what;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << "\n" << err;
    EXPECT_NE(err.find("nothing written to " + s.out), std::string::npos) << c.what;
    EXPECT_EQ(ReadFileBytes(s.out), "last week's output") << c.what;
  }
  // The two files the other way round: the list is the first to be named.
  Scratch s;
  std::string err;
  EXPECT_EQ(s.Apply(Diff(oldList, {"D1", "A1", good, "C6"}), oldList, &err), 1);
  EXPECT_NE(err.find("NODELIST.115 is a nodediff (line 2 is \"D1\"), not a nodelist: apply-diff "
                     "takes last week's NODELIST, then the NODEDIFF"),
            std::string::npos)
      << err;
  // Nothing was put at this path beforehand, so the refused run must not have created it either.
  EXPECT_FALSE(std::filesystem::exists(s.out));
}

#ifdef ZVL_HAVE_LIBARCHIVE
// The archives are saved under the plain names NODELIST.115 and NODEDIFF.122, so no file extension
// says that they are packed.
TEST(ZvldataApplyDiff, ZipPackedListAndDiff) {
  const std::string oldList = MakeNodelist(kOld);
  const std::string newList = MakeNodelist(kNew);
  const std::string diff = Diff(oldList, {"D1", "A1", FirstLineOf(newList), "C3", "D1", "A1",
                                          kNew[3], "C1", "A1", kNew[5], "C1"});
  Scratch s;
  std::string err;
  ASSERT_EQ(s.Apply(testing::MakeZip({{"NODELIST.115", oldList}}),
                    testing::MakeZip({{"NODEDIFF.122", diff}}), &err),
            0)
      << err;
  EXPECT_EQ(ReadFileBytes(s.out), newList);
}
#endif

TEST(ZvldataApplyDiff, TheSampleDiffGivesTheNextWeeksList) {
  TempDir scratch;
  const std::string out = scratch.path() + "/zvlnet.358";
  std::ostringstream o, e;
  ASSERT_EQ(RunZvldata({"apply-diff", ZVL_SOURCE_DIR "/sample/zvlnet.351",
                        ZVL_SOURCE_DIR "/sample/zvlnet.358.diff", out},
                       o, e),
            0)
      << e.str();
  EXPECT_NE(ReadFileBytes(out).find("Day number 358"), std::string::npos);
  EXPECT_NE(o.str().find("checked"), std::string::npos) << o.str();
}

// OUT named through a link to a folder is written in the folder the link
// leads to, as every other link on its way is followed; a link at OUT's
// own name is replaced by the list, never written through.
TEST(ZvldataApplyDiff, OutThroughALinkedFolderAndOverALink) {
  const std::string oldList = MakeNodelist(kOld);
  const std::string newList = MakeNodelist(kNew);
  const std::string diff = Diff(oldList, {"D1", "A1", FirstLineOf(newList), "C3", "D1", "A1",
                                          kNew[3], "C1", "A1", kNew[5], "C1"});
  Scratch s;
  std::filesystem::create_directory(s.dir.path() + "/lists");
  std::filesystem::create_symlink(s.dir.path() + "/lists", s.dir.path() + "/linked");
  s.dir.Write("elsewhere", "not to be written through\n");
  // The name "over" already exists in the real folder as a link, so the second round of the loop
  // meets a link at OUT's own name.
  std::filesystem::create_symlink(s.dir.path() + "/elsewhere", s.dir.path() + "/lists/over");
  s.dir.Write("NODELIST.115", oldList);
  s.dir.Write("NODEDIFF.122", diff);
  for (const std::string name : {"NODELIST.122", "over"}) {
    SCOPED_TRACE(name);
    std::ostringstream o, e;
    EXPECT_EQ(RunZvldata({"apply-diff", s.list, s.diff, s.dir.path() + "/linked/" + name}, o, e), 0)
        << e.str();
    const std::string written = s.dir.path() + "/lists/" + name;
    // symlink_status looks at the name itself and does not follow it, so a link still standing
    // here would fail the test even if the bytes behind it were right. The path goes through the
    // real folder, not through "linked".
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(written)));
    EXPECT_EQ(ReadFileBytes(written), newList);
  }
  EXPECT_EQ(ReadFileBytes(s.dir.path() + "/elsewhere"), "not to be written through\n");
}

}  // namespace
}  // namespace zvldata
