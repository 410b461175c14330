// The two real weekly lists of today's networks, read from where they are
// kept beside the project (never copied into it): every entry whose flags
// name a host gets an address, every ITN port its telnet port, and every
// location that ends in a country or a state is filed under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "directory/internet.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/base/text.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/countries.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

using testing::Outcome;
using testing::RealListsFolder;
using testing::Zvldata;

// What one entry's flags promise, read here on their own.
struct Promise {
  bool host = false;  // INA:host, or a protocol flag naming its own host
  int telnetPort = 0;
  bool mailOnly = false;
};

Promise PromiseOf(const std::vector<std::string_view>& fields) {
  Promise p;
  bool ina = false, telnetHost = false;
  for (size_t i = 7; i < fields.size(); ++i) {
    const std::string_view flag = fields[i];
    const size_t colon = flag.find(':');
    const std::string_view name = flag.substr(0, colon);
    const std::string_view value = colon == std::string_view::npos ? "" : flag.substr(colon + 1);
    if (name == "MO") p.mailOnly = true;
    if (!zvl::ProtocolOfFlag(name)) continue;
    const bool digits = value.find_first_not_of("0123456789") == std::string_view::npos;
    const bool host = !value.empty() && !digits;
    ina = ina || (name == "INA" && host);
    p.host = p.host || host;
    if (name == "ITN") {
      telnetHost = host;
      const std::string_view port = digits ? value : value.substr(value.rfind(':') + 1);
      p.telnetPort = !port.empty() && port != value ? std::stoi(std::string(port))
                     : digits && !value.empty()     ? std::stoi(std::string(value))
                                                    : 23;
    }
  }
  // An ITN without a host of its own needs INA's.
  if (!telnetHost && !ina) p.telnetPort = 0;
  return p;
}

struct Counts {
  int records = 0, addresses = 0, telnet = 0, mailOnly = 0, zz = 0;
};

Counts CheckList(const std::string& path) {
  Counts counts;
  const Outcome csv = Zvldata({"import", "--csv", path});
  EXPECT_EQ(csv.status, 0) << csv.err;
  std::vector<Node> nodes;
  std::vector<Problem> problems;
  EXPECT_TRUE(ReadNodes(csv.out, nodes, problems));
  const std::string bytes = zvl::testing::ReadFileBytes(path);
  size_t n = 0;
  for (const std::string_view line : SplitListLines(bytes)) {
    if (line.empty() || line[0] == ';') continue;
    const std::vector<std::string_view> fields = SplitAt(line, ',');
    if (fields[0] == "Down") continue;  // left out
    if (n >= nodes.size()) {
      ADD_FAILURE() << "more entries than records";
      break;
    }
    const Node& node = nodes[n++];
    const zvl::InternetAddress& address = node.internet;
    const std::string where = std::string(line.substr(0, 60));
    const Promise promise = PromiseOf(fields);
    // Every entry's flags naming a host give an address; an INA with no
    // host and no protocol host gives none.
    EXPECT_EQ(!address.empty(), promise.host) << where;
    const zvl::InternetLink* telnet = zvl::CallerLink(address);
    EXPECT_EQ(telnet != nullptr ? telnet->port : 0, promise.mailOnly ? 0 : promise.telnetPort)
        << where;
    EXPECT_EQ(address.mailOnly, promise.mailOnly && promise.host) << where;
    // Filed under a state or a country, but where the location names none.
    const std::string state = node[static_cast<size_t>(zvl::Field::State)];
    const std::string code = state.substr(0, state.find(' '));
    if (fields[3] == "AnyTown_AnyCountry") {
      EXPECT_EQ(code, "ZZ") << where;
    } else {
      EXPECT_TRUE(code.size() == 2 ? code != "ZZ" : CountryNamed(code) == code)
          << where << " filed under " << code;
    }
    ++counts.records;
    counts.addresses += !address.empty();
    counts.telnet += telnet != nullptr;
    counts.mailOnly += address.mailOnly;
    counts.zz += code == "ZZ";
  }
  EXPECT_EQ(n, nodes.size());
  return counts;
}

TEST(ZvldataRealLists, EveryAddressAndPlaceTheFlagsAndLocationsName) {
  const std::string folder = RealListsFolder();
  if (folder.empty()) {
    GTEST_SKIP() << "the real lists (shared/data/FSXNET.233, tqwnet.233 beside the checkout, or "
                    "ZVL_REAL_LISTS) are not here";
  }
  // fsxNet: INA on nearly every entry, ITN on some, locations City_CCC.
  const Counts fsx = CheckList(folder + "/FSXNET.233");
  EXPECT_EQ(fsx.records, 338);
  EXPECT_EQ(fsx.addresses, 314);
  EXPECT_EQ(fsx.telnet, 38);
  EXPECT_EQ(fsx.mailOnly, 8);
  EXPECT_EQ(fsx.zz, 2);  // was 301: only AnyTown_AnyCountry, twice, is still nowhere
  // tqwNet: ITN on most entries, three Pvt ones with a bare INA, "_UK".
  const Counts tqw = CheckList(folder + "/tqwnet.233");
  EXPECT_EQ(tqw.records, 167);
  EXPECT_EQ(tqw.addresses, 164);
  EXPECT_EQ(tqw.telnet, 150);
  EXPECT_EQ(tqw.zz, 0);  // was 59
}

// Each real list's directory, addresses and all, dumped and built again:
// the same files byte for byte, and the same dump.
TEST(ZvldataRealLists, DumpAndBuildGiveTheImportBack) {
  const std::string folder = RealListsFolder();
  if (folder.empty()) GTEST_SKIP() << "the real lists are not here";
  for (const char* list : {"FSXNET.233", "tqwnet.233"}) {
    SCOPED_TRACE(list);
    zvl::testing::TempDir scratch;
    const std::string imported = scratch.path() + "/imported";
    ASSERT_EQ(Zvldata({"import", folder + "/" + list, imported}).status, 0);
    const Outcome dump = Zvldata({"dump", imported});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const std::string built = scratch.path() + "/built";
    std::string err;
    ASSERT_EQ(testing::BuildFrom(scratch, dump.out, built, &err), 0) << err;
    EXPECT_EQ(Zvldata({"dump", built}).out, dump.out);
    auto before = testing::ReadDir(imported), after = testing::ReadDir(built);
    ASSERT_EQ(before.count("INTERNET.DAT"), 1u);
    before.erase("ZVLDATA.STM");  // import's stamp names the list it read
    after.erase("ZVLDATA.STM");
    EXPECT_EQ(before, after);
  }
}

}  // namespace
}  // namespace zvldata
