// What a network can send in one week's files costs a bounded run: lists,
// archives, CSV files and chains of diffs made to cost the most memory or
// the most lines of mail within the 64 MB limit, each through the real
// program. Its peak memory (ru_maxrss) stays under kPeakLimit, a small
// multiple of that limit, and what it says under a few dozen lines. The
// inputs are written before any run and let go: a forked child starts
// with its parent's memory, which its peak would count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/asan.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/nodelist/archive.h"

namespace zvldata {
namespace {

constexpr size_t k64Mb = kMaxListBytes;
// Four times the input limit: the input, what it unpacks to, the lines
// read from it, and the list a diff makes.
constexpr long kPeakLimitKb = 4 * static_cast<long>(k64Mb >> 10);

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Entry lines of `width` bytes each (CR LF included) up to `bytes`, a
// control byte in every name, each of its own node number (`first` on).
std::string Entries(size_t bytes, size_t width, long first = 1) {
  std::string out;
  out.reserve(bytes);
  for (long n = first; out.size() + width <= bytes; ++n) {
    std::string line = "," + std::to_string(n % 32000 + 1) + ",Name\x01\x02";
    line += ",City_TX,Sys\x03op,000-0-0,";
    line += std::string(width - 2 - line.size(), '3') + "\r\n";
    out += line;
  }
  return out;
}

std::string FirstLine(int day) {
  return ";A Testnet Nodelist -- Day number " + std::to_string(day);
}

struct Crafted {
  zvl::testing::TempDir scratch;
  std::string Put(const std::string& name, const std::string& bytes) const {
    scratch.Write(name, bytes);
    return scratch.path() + "/" + name;
  }
};

struct Case {
  const char* what;
  std::vector<std::string> args;
  size_t mostLines;  // said, on both streams
};

void RunEach(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::ProgramRan ran = testing::RunZvldataProgram({.args = c.args});
    EXPECT_LE(Lines(ran.out + ran.err), c.mostLines) << ran.err.substr(0, 3000);
    EXPECT_NE(ran.status, 128 + 9) << "killed at its deadline";
#ifndef ZVL_ASAN  // the sanitizer's own memory alone passes the bound
    EXPECT_LT(ran.peakKb, kPeakLimitKb) << c.what;
#endif
    ::testing::Test::RecordProperty(c.what, std::to_string(ran.peakKb) + " KB");
    std::printf("%-44s %7ld KB peak, %zu lines\n", c.what, ran.peakKb, Lines(ran.out + ran.err));
  }
}

TEST(ZvldataCraftedLists, ImportAndUpdateStayWithinTheirBounds) {
#ifdef ZVL_ASAN
  // Runs of 64 MB each under the sanitizer outlast the test's time limit,
  // and its memory hides the peak measured; the plain build runs them.
  GTEST_SKIP() << "64 MB runs are measured without the sanitizer";
#endif
  const Crafted t;
  const std::string dir = t.scratch.path() + "/data", nl = t.scratch.path() + "/nl";
  std::filesystem::create_directory(nl);
  std::vector<Case> cases;
  {
    // 64 MB of control bytes in every name: 1.6 million entries, 19
    // million warnings.
    const std::string controls = FirstLine(351) + "\r\nZone,1,Z,Here,S,000,300\r\n";
    const std::string list = controls + Entries(k64Mb - controls.size() - 1, 41) + "\x1A";
    ASSERT_LE(list.size(), k64Mb);
    const std::string plain = t.Put("controls.lst", list);
    cases.push_back({"import, 64 MB of control bytes", {"import", plain, dir}, 110});
    cases.push_back({"import --csv, the same", {"import", "--csv", plain}, 110});
    t.Put("nl/NODELIST.351", list);
    cases.push_back({"update, the same", {"update", nl, dir}, 10});
#ifdef ZVL_HAVE_LIBARCHIVE
    cases.push_back(
        {"import, the same zipped",
         {"import", t.Put("controls.zip", testing::MakeZip({{"NODELIST.351", list}}, 8)), dir},
         110});
#endif
  }
#ifdef ZVL_HAVE_LIBARCHIVE
  {
    // 64 MB of lines that are no entry.
    std::string xs = FirstLine(351) + "\r\n" + std::string(k64Mb - 40, 'X');
    for (size_t i = 40; i < xs.size(); i += 2) xs[i] = '\n';
    cases.push_back({"import, a ZIP of 64 MB of X lines",
                     {"import", t.Put("x.zip", testing::MakeZip({{"NODELIST.351", xs}})), dir},
                     25});
  }
  {
    // Five members of 64 MB of line ends, and 201 small members.
    const std::string newlines(k64Mb, '\n');
    std::vector<std::pair<std::string, std::string>> five, many;
    for (int i = 0; i < 5; ++i) five.emplace_back("M" + std::to_string(i), newlines);
    for (int i = 0; i < 200; ++i) many.emplace_back("NODELIST." + std::to_string(i), "x\r\n");
    many.insert(many.begin() + 10,
                {"NODELIST.351", testing::MakeNodelist({"Zone,1,Z,Here,S,000,300"})});
    cases.push_back({"import, five members of 64 MB of line ends",
                     {"import", t.Put("five.zip", testing::MakeZip(five, 8)), dir},
                     5});
    // Through update, which names what it passes over in an archive.
    std::filesystem::create_directory(t.scratch.path() + "/packed");
    t.Put("packed/NODELIST.Z51", testing::MakeZip(many));
    cases.push_back({"update, a ZIP of 201 members",
                     {"update", "--no-crc", t.scratch.path() + "/packed", dir},
                     10});
  }
#endif
  RunEach(cases);
}

TEST(ZvldataCraftedLists, BuildOfA64MbCsvStaysWithinItsBound) {
#ifdef ZVL_ASAN
  // Runs of 64 MB each under the sanitizer outlast the test's time limit,
  // and its memory hides the peak measured; the plain build runs them.
  GTEST_SKIP() << "64 MB runs are measured without the sanitizer";
#endif
  const Crafted t;
  const std::string header = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  const std::string dir = t.scratch.path() + "/data";
  std::vector<Case> cases;
  {
    std::string rows = header;
    const std::string row = "a,b,c,d,e,f,g,h\n";
    while (rows.size() + row.size() <= k64Mb) rows += row;
    cases.push_back({"build, 4 million rows", {"build", t.Put("rows.csv", rows), dir}, 2});
  }
  {
    const std::string wide = header + "TX" + std::string(k64Mb - header.size() - 3, ',') + "\n";
    cases.push_back(
        {"build, one row of 33 million values", {"build", t.Put("wide.csv", wide), dir}, 2});
  }
  {
    const std::string one =
        header + "TX," + std::string(k64Mb - header.size() - 33, 'x') + ",1,1/1,n,p,b,s\n";
    cases.push_back({"build, one value of 64 MB", {"build", t.Put("one.csv", one), dir}, 2});
  }
  RunEach(cases);
}

// Two diffs that grow a list of 40 MB past 64 MB: refused, as before, at
// the cost of the list and not of its lines many times over.
TEST(ZvldataCraftedLists, AChainOfDiffsPastTheLimitIsRefusedWithinItsBound) {
  const Crafted t;
  const std::string nl = t.scratch.path() + "/nl";
  std::filesystem::create_directory(nl);
  {
    const std::string body = Entries(size_t{40} << 20, 60);
    const size_t lines = static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
    t.Put("nl/NODELIST.351", FirstLine(351) + "\r\n" + body + "\x1A");
    const std::string added = Entries(size_t{16} << 20, 60, 100000);
    const size_t addedLines = static_cast<size_t>(std::count(added.begin(), added.end(), '\n'));
    // Each: its list's first line, that line for the next, all the rest
    // copied, then the new entries.
    const auto diff = [&](int from, int to, size_t copied) {
      return FirstLine(from) + "\r\nD1\r\nA1\r\n" + FirstLine(to) + "\r\nC" +
             std::to_string(copied) + "\r\nA" + std::to_string(addedLines) + "\r\n" + added +
             "\x1A";
    };
    t.Put("nl/NODEDIFF.358", diff(351, 358, lines));
    t.Put("nl/NODEDIFF.365", diff(358, 365, lines + addedLines));
  }
  // Each a week after the one before.
  const long week = 7 * 24 * 3600;
  for (const auto& [name, age] :
       {std::pair{"NODELIST.351", 3}, std::pair{"NODEDIFF.358", 2}, std::pair{"NODEDIFF.365", 1}}) {
    const timespec when = {::time(nullptr) - age * week, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, (nl + "/" + name).c_str(), times, 0), 0);
  }
  const std::string dir = t.scratch.path() + "/data";
  RunEach({
      {"update, two diffs past 64 MB", {"update", nl, dir}, 4},
      {"apply-diff, a diff of 16 MB to 40 MB",
       {"apply-diff", nl + "/NODELIST.351", nl + "/NODEDIFF.358", t.scratch.path() + "/NEW"},
       2},
  });
}

}  // namespace
}  // namespace zvldata
