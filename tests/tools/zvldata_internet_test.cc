// Internet addresses in zvldata: the nodelist's flags read into links, the
// internet column of NODES.csv, INTERNET.DAT as import, build, dump and
// check write and read it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "directory/internet.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/format/internet_text.h"

namespace zvldata {
namespace {

using testing::MakeNodelist;
using testing::Outcome;
using testing::ReadDir;
using testing::Zvldata;
using zvl::InternetAddress;
using zvl::Protocol;
using zvl::testing::TempDir;

struct Read {
  InternetAddress address;
  std::vector<std::string> problems;
};

Read ReadFlags(std::string_view flags, OtherFlags others = OtherFlags::kPassed) {
  Read r;
  r.address = ReadInternetFlags(SplitFlags(flags), others, r.problems);
  return r;
}

bool Printable(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// `text` for a failure message, its controls as \xNN.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
      out += buf;
    }
  }
  return out;
}

// What each link of an address says, in order: "ITN bbs.example.org:23".
std::vector<std::string> Links(const InternetAddress& address) {
  std::vector<std::string> out;
  for (const zvl::InternetLink& l : address.links) {
    out.push_back(std::string(zvl::InfoOf(l.protocol).flag) + " " + l.host + ":" +
                  std::to_string(l.port));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(InternetFlags, ReadAsTheNodelistMeansThem) {
  const struct {
    const char* flags;
    Strings links;
    bool mailOnly;
  } cases[] = {
      {"CM,INA:bbs.example.org,ITN,IBN",
       {"ITN bbs.example.org:23", "IBN bbs.example.org:24554"},
       false},
      {"INA:bbs.example.org,IBN,ITN:2323",
       {"ITN bbs.example.org:2323", "IBN bbs.example.org:24554"},
       false},
      // A host in the flag wins over INA's, with or without a port.
      {"INA:a.example.org,ITN:t.example.org:2323,IBN:b.example.org",
       {"ITN t.example.org:2323", "IBN b.example.org:24554", "INA a.example.org:0"},
       false},
      {"ITN:t.example.org,IBN", {"ITN t.example.org:23"}, false},  // IBN has no host to use
      {"IBN,ITN", {}, false},
      {"INA,ITN,IBN", {}, false},  // a bare INA names no host
      {"INA:bbs.example.org", {"INA bbs.example.org:0"}, false},
      // Each protocol's port where the flag names none.
      {"INA:h.example.org,IBN,IFC,IVM,IFT",
       {"IBN h.example.org:24554", "IFC h.example.org:60179", "IVM h.example.org:3141",
        "IFT h.example.org:21"},
       false},
      {"INA:h.example.org,ITX,IEM:fido@example.org,IUC:25",
       {"ITX h.example.org:0", "IUC h.example.org:25", "IEM fido@example.org:0"},
       false},
      {"INA:[2001:db8::1],ITN:[2001:db8::2]:2323,IBN",
       {"ITN [2001:db8::2]:2323", "IBN [2001:db8::1]:24554"},
       false},
      {"INA:62.238.86.72,ITN", {"ITN 62.238.86.72:23"}, false},
      {"ina:h.example.org,itn", {"ITN h.example.org:23"}, false},
      {"INA:a.example.org,INA:b.example.org,ITN",
       {"ITN a.example.org:23"},
       false},  // the first INA
      {"INA:h.example.org,ITN,ITN:23,ITN:h.example.org", {"ITN h.example.org:23"}, false},  // once
      {"INA:h.example.org,MO,IBN", {"IBN h.example.org:24554"}, true},
      {"MO", {}, false},  // mail only, and no address to say it of
      {"IEM:fido@example.org,MO", {"IEM fido@example.org:0"}, true},  // a mailbox is no INA
  };
  for (const auto& c : cases) {
    const Read r = ReadFlags(c.flags);
    EXPECT_EQ(Links(r.address), c.links) << c.flags;
    EXPECT_EQ(r.address.mailOnly, c.mailOnly) << c.flags;
    EXPECT_TRUE(r.problems.empty()) << c.flags << ": " << r.problems.front();
    // What dump writes reads back the same, in the column's strict reading.
    const std::string text = InternetFlagsText(r.address);
    const Read again = ReadFlags(text, OtherFlags::kRefused);
    EXPECT_EQ(again.address, r.address) << c.flags << " -> " << text;
    EXPECT_TRUE(again.problems.empty()) << text;
  }
  EXPECT_EQ(InternetFlagsText(ReadFlags("INA:h.example.org,ITN:2323,IBN,MO").address),
            "INA:h.example.org,ITN:2323,IBN,MO");
  EXPECT_EQ(InternetFlagsText(ReadFlags("INA:a.example.org,ITN:t.example.org").address),
            "INA:a.example.org,ITN:t.example.org");
}

// Each bad flag is one problem, in printable ASCII, and gives no link; the
// flags around it still count.
TEST(InternetFlags, BadFlagsGiveNoLink) {
  const std::string thousand = "ITN:" + std::string(988, 'a') + ".example";
  std::string hundred = "INA:h.example.org";
  for (int i = 0; i < 100; ++i) hundred += ",ITN:h" + std::to_string(i) + ".example.org";
  const struct {
    std::string flags;
    Strings links;
  } cases[] = {
      {thousand + ",INA:h.example.org,IBN", {"IBN h.example.org:24554"}},
      {"INA:h.example.org,ITN:bbs\x1b[2J.example.org", {"INA h.example.org:0"}},
      {"ITN:bbs example.org", {}},
      {"ITN:bbs.example.org:0", {}},
      {"ITN:bbs.example.org:70000", {}},
      {"ITN:bbs.example.org:abc", {}},
      {"ITN:bbs.example.org:", {}},
      {"ITN:23a", {}},
      {"INA:", {}},
      {"INA:,ITN:t.example.org", {"ITN t.example.org:23"}},
      {"INA:h.example.org:23,IBN", {}},  // INA takes no port
      {"ITN:javascript:alert(1)", {}},
      {"ITN:javascript://x.org", {}},
      {"ITN:\"><script>alert(1)</script>", {}},
      {"ITN:</script>.example.org", {}},
      {"INA:x.example.org,ITN:x.example.org:23\x1b", {"INA x.example.org:0"}},
      {"ITN:2001:db8::1", {}},  // IPv6 only in brackets
      {"ITN:[2001:db8::1", {}},
      {"ITN:[2001:db8::1]x", {}},
      {"ITN:b\x81"
       "cher.example",
       {}},
      {"INA:h.example.org,MO:yes,IBN", {"IBN h.example.org:24554"}},
  };
  for (const auto& c : cases) {
    const Read r = ReadFlags(c.flags);
    EXPECT_EQ(Links(r.address), c.links) << Escaped(c.flags);
    ASSERT_EQ(r.problems.size(), 1u) << Escaped(c.flags);
    EXPECT_TRUE(Printable(r.problems[0])) << r.problems[0];
    EXPECT_LE(r.problems[0].size(), 300u);
    for (const zvl::InternetLink& l : r.address.links) {
      EXPECT_TRUE(zvl::IsLinkHost(l.protocol, l.host)) << l.host;
    }
  }
  EXPECT_NE(ReadFlags(thousand).problems[0].find("1000 bytes"), std::string::npos);
  // A hundred flags: the first four links, and one word for the rest.
  const Read many = ReadFlags(hundred);
  EXPECT_EQ(many.address.links.size(), static_cast<size_t>(zvl::kMaxLinks));
  ASSERT_EQ(many.problems.size(), 1u);
  EXPECT_NE(many.problems[0].find("97 internet links more left out"), std::string::npos)
      << many.problems[0];
  // The column refuses what a nodelist's other flags would pass over.
  EXPECT_EQ(ReadFlags("INA:h.example.org,CM,ITN", OtherFlags::kRefused).problems.size(), 1u);
  EXPECT_TRUE(ReadFlags("INA:h.example.org,CM,ITN").problems.empty());
}

// A list's flags through import: the internet column of import --csv, the
// warnings naming their lines, and the same records as build makes of the
// CSV (Import's own checks).
TEST(ZvldataInternet, ImportKeepsTheAddressesAndNamesBadFlags) {
  TempDir scratch;
  scratch.Write(
      "NODELIST.122",
      MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300,CM,IBN",
                    ",1,Telnet_BBS,Dunedin_NZL,S,-Unpublished-,300,CM,INA:bbs.example.org,"
                    "ITN:2323,IBN",
                    ",2,Mail_Hub,Perrysburg_USA,S,-Unpublished-,300,CM,MO,INA:mail."
                    "example.org,IBN:24555",
                    ",3,Bad_Port,Oslo,S,-Unpublished-,300,ITN:bad.example.org:70000",
                    ",4,Escape,Oslo,S,-Unpublished-,300,INA:e.example.org\x1b[31m,ITN"}));
  const std::string list = scratch.path() + "/NODELIST.122";
  const Outcome csv = Zvldata({"import", "--csv", list});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "state,city,hub_id,node_id,bbs_name,phone,baud,sysop,internet\n"
            "ZZ,Z,1/0,1/0,Z,-Unpublished-,300,Z,\n"
            "NZL,Dunedin,1/0,1/1,Telnet BBS,-Unpublished-,300,S,\"INA:bbs.example.org,ITN:2323,"
            "IBN\"\n"
            "USA,Perrysburg,1/0,1/2,Mail Hub,-Unpublished-,300,S,\"INA:mail.example.org,IBN:24555,"
            "MO\"\n"
            "ZZ,Oslo,1/0,1/3,Bad Port,-Unpublished-,300,S,\n"
            "ZZ,Oslo,1/0,1/4,Escape,-Unpublished-,300,S,\n");
  EXPECT_NE(csv.err.find(list + ":5: warning: internet flag \"ITN:bad.example.org:70000\": port "
                                "70000 is not 1 to 65535; left out"),
            std::string::npos)
      << csv.err;
  EXPECT_NE(csv.err.find(list + ":6: warning: internet flag \"INA:e.example.org?[31m\""),
            std::string::npos)
      << csv.err;
  EXPECT_EQ(csv.err.find('\x1b'), std::string::npos);

  // The directory: INTERNET.DAT beside the thirteen, one record a BBS.
  const std::string dir = scratch.path() + "/data";
  const Outcome import = Zvldata({"import", list, dir});
  ASSERT_EQ(import.status, 0) << import.err;
  const auto files = ReadDir(dir);
  EXPECT_EQ(files.size(), 14u);
  ASSERT_EQ(files.count("INTERNET.DAT"), 1u);
  const std::string& internet = files.at("INTERNET.DAT");
  ASSERT_EQ(internet.size(), 5u * zvl::kInternetRecordLength);
  zvl::InternetRecord record;
  ASSERT_EQ(zvl::DecodeInternetRecord(
                internet.substr(zvl::kInternetRecordLength, zvl::kInternetRecordLength), record),
            "");
  EXPECT_EQ(record.nodeId, "1/1     ");
  EXPECT_EQ(Links(record.address),
            (Strings{"ITN bbs.example.org:2323", "IBN bbs.example.org:24554"}));
  EXPECT_EQ(Zvldata({"check", dir}).status, 0);
}

// The internet column of NODES.csv: any place among the columns, empty for
// a BBS without an address; a directory none of whose BBSes has one is the
// thirteen files alone.
TEST(ZvldataInternet, BuildReadsTheColumnAndRefusesWhatItCannotRead) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  const std::string header = "internet,state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  ASSERT_EQ(testing::BuildFrom(scratch,
                               header + "\"INA:bbs.example.org,ITN:2323\",TX,Waco,1,1/1,B,,,S\n" +
                                   ",TX,Waco,1,1/2,C,,,S\n",
                               dir),
            0);
  EXPECT_EQ(ReadDir(dir).size(), 14u);
  const Outcome dump = Zvldata({"dump", dir});
  EXPECT_EQ(dump.out,
            "state,city,hub_id,node_id,bbs_name,phone,baud,sysop,internet\n"
            "TX,Waco,1,1/1,B,,,S,\"INA:bbs.example.org,ITN:2323\"\n"
            "TX,Waco,1,1/2,C,,,S,\n");
  // The same BBSes with no address: INTERNET.DAT goes with the old generation.
  ASSERT_EQ(testing::BuildFrom(scratch, header + ",TX,Waco,1,1/1,B,,,S\n", dir), 0);
  EXPECT_EQ(ReadDir(dir).count("INTERNET.DAT"), 0u);
  EXPECT_EQ(ReadDir(dir).size(), 13u);

  const struct {
    std::string row;
    std::string message;  // after "fixture.csv:2:"
  } refused[] = {
      {"\"INA:bbs.example.org,CM\"", "1: internet: \"CM\" is no internet flag"},
      {"ITN:bbs.example.org:0", "1: internet: internet flag \"ITN:bbs.example.org:0\": port 0"},
      {"ITN:javascript:alert(1)", "1: internet: internet flag \"ITN:javascript:alert(1)\""},
      {"\"ITN:bbs example.org\"", "9: internet: U+0020 has no place in an internet flag"},
      {"ITN:b\xC3\xBC"
       "cher.example",
       "6: internet: U+00FC has no place in an internet flag"},
  };
  for (const auto& c : refused) {
    std::string err;
    EXPECT_EQ(testing::BuildFrom(scratch, header + c.row + ",TX,Waco,1,1/1,B,,,S\n", dir, &err), 1);
    EXPECT_NE(err.find("fixture.csv:2:" + c.message), std::string::npos) << c.row << "\n" << err;
  }
  std::string err;
  EXPECT_EQ(
      testing::BuildFrom(scratch, "internet," + header + ",,TX,Waco,1,1/1,B,,,S\n", dir, &err), 1);
  EXPECT_NE(err.find("column \"internet\" named twice"), std::string::npos) << err;
}

// A damaged INTERNET.DAT: check names it as an error, dump refuses rather
// than leave addresses out, and nothing of the file's bytes reaches either.
TEST(ZvldataInternet, CheckAndDumpNameADamagedAddressFile) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(testing::BuildFrom(scratch,
                               "state,city,hub_id,node_id,bbs_name,phone,baud,sysop,internet\n"
                               "NZL,Dunedin,1,1/1,B,,,S,\"INA:one.example.org,ITN\"\n"
                               "USA,Troy,1,1/2,C,,,S,\"INA:two.example.org,IBN,MO\"\n",
                               dir),
            0);
  const std::string path = dir + "/INTERNET.DAT";
  const std::string good = zvl::testing::ReadFileBytes(path);
  const size_t length = zvl::kInternetRecordLength;
  ASSERT_EQ(good.size(), 2 * length);
  EXPECT_EQ(Zvldata({"check", dir}).status, 0);
  std::string escaped = good;
  escaped.replace(length + 17, 4, "\x1b[2J");
  const struct {
    const char* what;
    std::string bytes;
    std::string finding;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 10),
       "error: INTERNET.DAT: 2096 bytes is not a whole number of 1053-byte records"},
      {"an escape in a host", escaped,
       "error: INTERNET.DAT: record 2 is not sound, and the door shows no address there (the "
       "first: link 1 has no sound host)"},
      {"the records swapped", good.substr(length) + good.substr(0, length),
       "error: INTERNET.DAT: records 1, 2 are for another BBS than STATE.DAT's of that number"},
      {"a record more", good + good.substr(0, length),
       "error: INTERNET.DAT: holds 3 records for the 2 of STATE.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Write("data/INTERNET.DAT", c.bytes);
    const Outcome check = Zvldata({"check", dir});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(c.finding), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find('\x1b'), std::string::npos);
    const Outcome dump = Zvldata({"dump", dir});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_NE(dump.err.find(path + ": "), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("remove it to dump without the addresses"), std::string::npos);
    EXPECT_EQ(dump.err.find('\x1b'), std::string::npos);
  }
  // Not a file at all.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  const Outcome folder = Zvldata({"check", dir});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.out.find("error: INTERNET.DAT: " + path + ": "), std::string::npos)
      << folder.out;
  // Gone: a directory without addresses, which is sound.
  std::filesystem::remove(path);
  EXPECT_EQ(Zvldata({"check", dir}).status, 0);
  EXPECT_EQ(Zvldata({"dump", dir}).out.find("internet"), std::string::npos);
}

// The weekly update keeps INTERNET.DAT with the others: its stamp vouches
// for it, so a second run finds the directory current, and one changed by
// hand is written again.
TEST(ZvldataInternet, TheUpdatesStampVouchesForTheAddressFile) {
  TempDir scratch;
  std::filesystem::create_directory(scratch.path() + "/nl");
  scratch.Write("nl/NODELIST.122",
                MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300,CM,INA:z.example.org,ITN",
                              ",1,B,Dunedin_NZL,S,-Unpublished-,300,CM,INA:b.example.org,IBN"}));
  const std::string nl = scratch.path() + "/nl", dir = scratch.path() + "/data";
  const Outcome first = Zvldata({"update", nl, dir});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string written = zvl::testing::ReadFileBytes(dir + "/INTERNET.DAT");
  ASSERT_EQ(written.size(), 2u * zvl::kInternetRecordLength);
  const Outcome again = Zvldata({"update", nl, dir});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("is current"), std::string::npos) << again.out;
  std::string changed = written;
  changed.replace(17, 1, "x");
  scratch.Write("data/INTERNET.DAT", changed);
  const Outcome mended = Zvldata({"update", nl, dir});
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(mended.out.find("is current"), std::string::npos) << mended.out;
  EXPECT_EQ(zvl::testing::ReadFileBytes(dir + "/INTERNET.DAT"), written);
}

}  // namespace
}  // namespace zvldata
