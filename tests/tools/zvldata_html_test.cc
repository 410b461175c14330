// zvldata html and --html, outside the browser: the command line, what the
// folder OUT holds and when it is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "directory/file_names.h"
#include "directory/records.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/fault_shim_env.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/format/html_view.h"

namespace zvldata::testing {
namespace {

using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

// Checks the web view of a data folder, first at its text encoder, JsonString, then through whole
// runs of the command line. The command tests share a fixture that builds the folder from a small
// CSV before each test, runs html, build or update on it and compares exit status, printed text
// and the files found afterwards. Messages are matched by a fragment, while files that must
// survive a run are compared byte for byte.
TEST(HtmlJsonTest, NoValueCanEndTheScriptElementOrTheString) {
  const struct {
    std::string_view text, json;
  } cases[] = {
      {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
      {"a&amp;b", "\"a\\u0026amp;b\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {"\x01\x1b\x7f", "\"\\u0001\\u001b\\u007f\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"\xC3\x96stenby \xE2\x99\xA5", "\"\xC3\x96stenby \xE2\x99\xA5\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

// The list's first line as the page names it: its name and date with the
// day number, without the comment mark, flag and CRC; outside text, so
// plain printable text of a bounded length whatever it holds.
TEST(HtmlListShown, TheListsFirstLineAsAVisitorReadsIt) {
  const std::string cut(kMaxListShownBytes - 3, 'x');
  const struct {
    std::string line, shown;
  } cases[] = {
      {";A fsxNet Nodelist for Friday, August 21, 2026 -- Day number 233 : 45613",
       "fsxNet Nodelist for Friday, August 21, 2026, day 233"},
      {";A Testnet Nodelist -- Day number 358 : 1234", "Testnet Nodelist, day 358"},
      {";S FidoNet Nodelist for Friday, January 3, 2025 -- DAY NUMBER 3",
       "FidoNet Nodelist for Friday, January 3, 2025, day 3"},
      {";A Homenet list of this week", "Homenet list of this week"},
      {";A -- Day number 12 : 1", "day 12"},
      {";A <b>x</b> & \"y\"", "<b>x</b> & \"y\""},  // text here; escaped where it is shown
      {";A a\x1b[2Jb\r\x7f\xC3\x96"
       "c",
       "a [2Jb c"},
      {";A " + std::string(400, 'x'), cut + "..."},
      {"", ""},
      {";", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ListShownText(c.line), c.shown) << c.line;
}

// Members are initialised in the order declared, so scratch has to stay ahead of dir and out,
// which take their paths from it. The ASSERT in SetUp keeps a test body from running on a folder
// that was not built.
struct HtmlCommandTest : ::testing::Test {
  TempDir scratch;
  std::string dir = scratch.path() + "/data", out = scratch.path() + "/www";
  void SetUp() override { ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), kExitOk); }
};

TEST_F(HtmlCommandTest, CommandLinesItRefuses) {
  const struct {
    std::vector<std::string> args;
    std::string_view why;
  } cases[] = {
      {{"html"}, "html takes DIR and OUT"},
      {{"html", "d"}, "html takes DIR and OUT"},
      {{"html", "a", "b", "c"}, "html takes DIR and OUT"},
      {{"html", "a", "b", "--title"}, "--title takes a text"},
      {{"html", "--bold", "a", "b"}, "unknown option --bold"},
      {{"build", "x.csv", "d", "--html"}, "--html takes the folder OUT"},
      {{"import", "--csv", "--html", "w", "NODELIST"}, "--html goes without it"},
      {{"update", "nl", "d", "--html"}, "--html takes the folder OUT"},
  };
  // Names such as d and x.csv stand for nothing this test has made; the status wanted is still the
  // usage one, so the words of the command must be judged before any file is looked for.
  for (const auto& c : cases) {
    const Outcome r = Zvldata(c.args);
    EXPECT_EQ(r.status, kExitUsage) << c.args.back();
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
}

// A name of view-HASH.js or view-HASH.css in `files`, and the page that
// loads it by that name.
std::string AssetNamed(const std::map<std::string, std::string>& files, std::string_view ext) {
  for (const auto& [name, bytes] : files) {
    if (name.starts_with("view-") && name.ends_with(ext)) return name;
  }
  return {};
}

TEST_F(HtmlCommandTest, WritesAPageForEachOrderBesideItsScriptAndStyle) {
  const Outcome r = Zvldata({"html", "--title", "Kit's <BBS> list", dir, out});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find("web view of " + dir + " written to " + out), std::string::npos) << r.out;
  const auto files = ReadDir(out);
  // index.html is the State List by state; every other order a page.
  for (const char* name :
       {"index.html", "state-city.html", "state-hubid.html", "state-nodeid.html",
        "state-bbsname.html", "state-phone.html", "hub-hubid.html", "hub-nodeid.html",
        "hub-bbsname.html", "hub-phone.html", "hub-baud.html", "title.txt"}) {
    EXPECT_EQ(files.count(name), 1u) << name;
  }
  EXPECT_EQ(files.size(), 14u);
  const std::string& page = files.at("index.html");
  EXPECT_NE(page.find("<title>Kit&#39;s &lt;BBS&gt; list</title>"), std::string::npos);
  EXPECT_EQ(files.at("title.txt"), "Kit's <BBS> list\n");
  // The records are in the markup; the stored CP437 letter comes out as
  // UTF-8, and the data holds each value without its trailing blanks.
  EXPECT_NE(page.find("<td class=\"f-city\">\xC3\x96stenby<td "), std::string::npos);
  EXPECT_NE(page.find("\"\xC3\x96stenby\""), std::string::npos);
  EXPECT_EQ(page.find("\"\xC3\x96stenby "), std::string::npos);
  // The order pages only list: their data is null.
  EXPECT_NE(files.at("hub-baud.html").find("application/json\">null</script>"), std::string::npos);
  // The script and stylesheet by names of their bytes, each page loading them.
  const std::string script = AssetNamed(files, ".js"), style = AssetNamed(files, ".css");
  ASSERT_EQ(script.size(), std::string("view-0123456789ab.js").size()) << script;
  ASSERT_EQ(style.size(), std::string("view-0123456789ab.css").size()) << style;
  EXPECT_NE(files.at(script).find("'use strict'"), std::string::npos);
  for (const auto& [name, bytes] : files) {
    if (!name.ends_with(".html")) continue;
    EXPECT_NE(bytes.find("src=\"" + script + "\""), std::string::npos) << name;
    EXPECT_NE(bytes.find("href=\"" + style + "\""), std::string::npos) << name;
  }
}

// The title a sysop gave once stays through every later view of the same
// OUT, whichever command writes it, until another is given.
TEST_F(HtmlCommandTest, TheTitleStaysWithOut) {
  const auto title = [&] {
    const std::string page = ReadFileBytes(out + "/index.html");
    const size_t at = page.find("<title>") + 7;
    return page.substr(at, page.find("</title>") - at);
  };
  ASSERT_EQ(Zvldata({"html", "--title", "Kit's Boards", dir, out}).status, kExitOk);
  scratch.Write("nodes.csv", std::string(kFixtureCsv) + "CA,Reno,300,300/1,New One,,,Ed\n");
  const std::string csv = scratch.path() + "/nodes.csv";
  ASSERT_EQ(Zvldata({"build", "--html", out, csv, dir}).status, kExitOk);
  EXPECT_NE(ReadFileBytes(out + "/index.html").find("New One"), std::string::npos);
  EXPECT_EQ(title(), "Kit&#39;s Boards");
  ASSERT_EQ(Zvldata({"html", dir, out}).status, kExitOk);
  EXPECT_EQ(title(), "Kit&#39;s Boards");
  // build, import and update take --title with --html too.
  ASSERT_EQ(Zvldata({"build", "--html", out, "--title", "Ann's", csv, dir}).status, kExitOk);
  EXPECT_EQ(title(), "Ann&#39;s");

  Folders f;
  const std::string www = f.scratch.path() + "/www";
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update({"--html", www, "--title", "Weekly"}).status, kExitOk);
  std::filesystem::remove(www + "/index.html");
  const Outcome again = f.Update({"--html", www});
  ASSERT_EQ(again.status, kExitOk) << again.err;
  EXPECT_NE(ReadFileBytes(www + "/index.html").find("<title>Weekly</title>"), std::string::npos);

  // A kept title that is no longer one (changed by hand) gives the default.
  for (const std::string& kept :
       {std::string("a\x1b[2Jb\n"), std::string("no line end"), std::string(2000, 'x') + "\n"}) {
    std::filesystem::remove(out + "/title.txt");
    scratch.Write("www/title.txt", kept);
    ASSERT_EQ(Zvldata({"html", dir, out}).status, kExitOk);
    EXPECT_EQ(title(), std::string(kDefaultHtmlTitle)) << kept;
  }
}

// The page's weight against the data files it shows, on the sample and on
// the largest directory: index.html with its rows and the data to search,
// shown in the test's output; twice the data files is far too much.
TEST(HtmlWeight, ThePageWeighsLittleMoreThanTheDataFiles) {
  TempDir scratch;
  std::string big = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  for (int i = 0; i < zvl::kMaxRecords; ++i) {
    big += "TX,City " + std::to_string(i % 300) + "," + std::to_string(100 + i % 90) + "," +
           std::to_string(100 + i % 90) + "/" + std::to_string(i) + ",Board " +
           std::to_string(i * 7919 % 5000) + ",(555) 010-" + std::to_string(1000 + i) +
           ",9600,Sysop " + std::to_string(i) + "\n";
  }
  const struct {
    const char* name;
    std::string csv;
  } cases[] = {
      {"sample", ReadFileBytes(std::string(ZVL_SOURCE_DIR) + "/sample/nodes.csv")},
      {"5000 records", big},
  };
  for (const auto& c : cases) {
    const std::string dir = scratch.path() + "/" + c.name, www = dir + "-www";
    ASSERT_EQ(BuildFrom(scratch, c.csv, dir), kExitOk) << c.name;
    ASSERT_EQ(Zvldata({"html", dir, www}).status, kExitOk) << c.name;
    size_t data = 0;
    for (const std::string_view name : zvl::kDataFileNames) {
      data += ReadFileBytes(dir + "/" + std::string(name)).size();
    }
    const size_t page = ReadFileBytes(www + "/index.html").size();
    const double ratio = static_cast<double>(page) / static_cast<double>(data);
    std::cout << c.name << ": index.html " << page << " bytes, the 13 data files " << data
              << " bytes: " << ratio << "x\n";
    RecordProperty(std::string(c.name) + " page_to_data", std::to_string(ratio));
    EXPECT_LE(ratio, 1.6) << c.name;
  }
}

TEST_F(HtmlCommandTest, ReplacesOutWholeKeepingTheSysopsOwnFilesAndWritesNothingWhenCurrent) {
  ASSERT_EQ(Zvldata({"html", dir, out}).status, kExitOk);
  scratch.Write("www/logo.txt", "the sysop's own");
  const std::string before = ReadFileBytes(out + "/index.html");
  // One more row makes the existing view out of date. Without it the next run would find the view
  // current and this test would see no replacement.
  ASSERT_EQ(BuildFrom(scratch, std::string(kFixtureCsv) + "CA,Reno,300,300/1,New One,,,Ed\n", dir),
            kExitOk);
  ASSERT_EQ(Zvldata({"html", dir, out}).status, kExitOk);
  EXPECT_NE(ReadFileBytes(out + "/index.html"), before);
  EXPECT_NE(ReadFileBytes(out + "/index.html").find("New One"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(out + "/logo.txt"), "the sysop's own");

  // A replacement is a new folder in OUT's place.
  const auto inode = [&] {
    struct stat st {};
    ::stat(out.c_str(), &st);
    return st.st_ino;
  };
  // Taken after the replacement, so an equal inode below shows that the third run left this very
  // folder in place, besides saying so.
  const ino_t replaced = inode();
  const Outcome again = Zvldata({"html", dir, out});
  EXPECT_EQ(again.status, kExitOk);
  EXPECT_NE(again.out.find("is current; nothing written"), std::string::npos) << again.out;
  EXPECT_EQ(inode(), replaced);
}

TEST_F(HtmlCommandTest, AFailureLeavesOutAsItWas) {
  ASSERT_EQ(Zvldata({"html", dir, out}).status, kExitOk);
  const std::string before = ReadFileBytes(out + "/index.html");
  // With one index file gone the folder can't be read whole, which has to stop the run before the
  // page already in OUT is touched.
  std::filesystem::remove(dir + "/BAUD.HDX");
  const Outcome missing = Zvldata({"html", dir, out});
  EXPECT_EQ(missing.status, kExitRefused);
  EXPECT_NE(missing.err.find("BAUD.HDX: No such file or directory; nothing changed in " + out),
            std::string::npos)
      << missing.err;
  EXPECT_EQ(ReadFileBytes(out + "/index.html"), before);

  // BAUD.HDX is still missing here, yet the message wanted is the one about the title. The status
  // is the refusal one, not the usage one.
  const Outcome control = Zvldata({"html", "--title", "a\x1b[2Jb", dir, out});
  EXPECT_EQ(control.status, kExitRefused);
  EXPECT_NE(control.err.find("control character"), std::string::npos) << control.err;

  // Swapped in for DIR, the view would take the door's files away.
  const Outcome itself = Zvldata({"html", dir, dir + "/."});
  EXPECT_EQ(itself.status, kExitRefused);
  EXPECT_NE(itself.err.find("is the directory itself"), std::string::npos) << itself.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "/STATE.DAT"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/index.html"));
}

TEST_F(HtmlCommandTest, BuildAndUpdateRefreshTheViewAfterDir) {
  const std::string csv = scratch.path() + "/nodes.csv";
  scratch.Write("nodes.csv", kFixtureCsv);
  const Outcome built = Zvldata({"build", "--html", out, csv, dir});
  ASSERT_EQ(built.status, kExitOk) << built.err;
  EXPECT_LT(built.out.find("written to " + dir), built.out.find("web view of"));
  EXPECT_NE(ReadFileBytes(out + "/index.html").find("Copper Lantern"), std::string::npos);

  // Folders brings its own scratch folder, so this second half shares nothing with the dir and out
  // of the fixture.
  Folders f;
  const std::string www = f.scratch.path() + "/www";
  f.PutWeeks351And358();
  const Outcome first = f.Update({"--html", www});
  ASSERT_EQ(first.status, kExitOk) << first.err;
  EXPECT_NE(ReadFileBytes(www + "/index.html").find("Portland Node"), std::string::npos);
  // No new list, but a view that went missing is made again.
  std::filesystem::remove_all(www);
  // With --quiet even the remade view is not announced, so the file itself is the evidence that it
  // was written.
  const Outcome current = f.Update({"--quiet", "--html", www});
  EXPECT_EQ(current.status, kExitOk) << current.err;
  EXPECT_EQ(current.out, "");
  EXPECT_TRUE(std::filesystem::exists(www + "/index.html"));
}

// The page names the list the directory holds and its day, from the stamp
// of the run that wrote it; one built from CSV names none, nor does one
// built over an imported directory (its stamp no longer vouches for it).
TEST(HtmlListOfDir, TheViewNamesTheListDirWasMadeOf) {
  constexpr std::string_view kNamed = "<p class=\"list-of\">From the Testnet Nodelist, day ";
  Folders f;
  const std::string www = f.scratch.path() + "/www", again = f.scratch.path() + "/again";
  f.PutWeeks351And358();
  ASSERT_EQ(f.Update({"--html", www}).status, kExitOk);
  EXPECT_NE(ReadFileBytes(www + "/index.html").find(std::string(kNamed) + "358.</p>"),
            std::string::npos);
  // Current: the view made again from what DIR holds says the same.
  std::filesystem::remove_all(www);
  ASSERT_EQ(f.Update({"--html", www}).status, kExitOk);
  EXPECT_NE(ReadFileBytes(www + "/index.html").find(std::string(kNamed) + "358.</p>"),
            std::string::npos);
  ASSERT_EQ(Zvldata({"html", f.dir, again}).status, kExitOk);
  EXPECT_EQ(ReadFileBytes(again + "/index.html"), ReadFileBytes(www + "/index.html"));
  // Every order's page says it.
  EXPECT_NE(ReadFileBytes(again + "/hub-baud.html").find(kNamed), std::string::npos);

  ASSERT_EQ(BuildFrom(f.scratch, kFixtureCsv, f.dir), kExitOk);
  ASSERT_EQ(Zvldata({"html", f.dir, again}).status, kExitOk);
  EXPECT_EQ(ReadFileBytes(again + "/index.html").find("list-of"), std::string::npos);
  const std::string csv = f.scratch.path() + "/nodes.csv";
  f.scratch.Write("nodes.csv", kFixtureCsv);
  ASSERT_EQ(Zvldata({"build", "--html", www, csv, f.dir}).status, kExitOk);
  EXPECT_EQ(ReadFileBytes(www + "/index.html").find("list-of"), std::string::npos);
}

// OUT where the run may not write (a web root of root's): every run says
// why, and that DIR itself is as it should be; only the page is not.
TEST(HtmlAfterDir, AnOutThatCannotBeWrittenSaysDirWasUpdated) {
  Folders f;
  f.PutWeeks351And358();
  std::filesystem::create_directory(f.dir);
  const std::string webRoot = f.scratch.path() + "/html", web = webRoot + "/nodes";
  std::filesystem::create_directory(webRoot);
  // Each run's first folder made in the web root fails as it would there.
  const std::vector<std::string> shim =
      FaultShimEnv(webRoot, {.call = "mkdir", .at = 1, .error = EACCES});
  const std::string refused = "zvldata: " + web + ": cannot make its new directory in " + webRoot +
                              ": Permission denied; nothing changed in " + web + "\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string said;
  } runs[] = {
      {"the week's update",
       {"update", "--quiet", "--html", web, f.nl, f.dir},
       refused + "zvldata: " + f.dir + " was updated; only its web view in " + web +
           " was not written\n"},
      {"the next week, nothing new",
       {"update", "--quiet", "--html", web, f.nl, f.dir},
       refused + "zvldata: " + f.dir + " is current; only its web view in " + web +
           " was not written\n"},
      {"a build",
       {"build", "--html", web, ZVL_SOURCE_DIR "/sample/nodes.csv", f.dir},
       refused + "zvldata: " + f.dir + " was written; only its web view in " + web +
           " was not written\n"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    const ProgramRan ran = RunZvldataProgram({r.args, shim});
    EXPECT_EQ(ran.status, kExitRefused);
    EXPECT_EQ(ran.err, r.said);
    EXPECT_TRUE(std::filesystem::exists(f.dir + "/STATE.DAT"));
    EXPECT_FALSE(std::filesystem::exists(web));
  }
  EXPECT_EQ(ReadDir(f.dir).at("STATE.DAT").size(), 400u * 126);
}

}  // namespace
}  // namespace zvldata::testing
