// The door on a directory that zvldata built: what a sysop gets is what a
// caller can browse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "browse/list_by_options.h"
#include "core/record_order.h"
#include "door/screens.h"
#include "tests/support/door_harness.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvldata {
namespace {

using testing::MakeNodelist;
using zvl::List;
using zvl::testing::DoorHarness;
using zvl::testing::TempDir;

// Runs one List By option from its sub-menu on the fixture directory with
// `keys`, and returns the BBS names of the records the pager showed, in the
// order shown.
// `fill` makes the directory; by default a build of the fixture.
std::vector<std::string> NamesShown(List list, int option, const std::vector<std::string>& keys,
                                    const std::function<void(const std::string&)>& fill = {}) {
  DoorHarness h;
  TempDir scratch;
  if (fill) {
    fill(h.dir.path());
  } else {
    EXPECT_EQ(testing::BuildFrom(scratch, testing::kFixtureCsv, h.dir.path()), 0);
  }

  // The pager's lines so far, taken at each of its prompts: records follow
  // each other down the screen until the list menu clears it.
  std::vector<std::string> pagerLines;
  h.channel.onWrite = [&](std::string_view bytes) {
    h.screen.Feed(bytes);
    const int row = h.screen.CursorRow();
    if (h.screen.Row(row).find("(M)enu") != std::string::npos) pagerLines = h.screen.AllLines();
  };
  for (const std::string& k : keys) h.Keys(k);
  h.channel.HangUpAtEnd();

  h.kit->KitOpenDoor();
  h.door->stateOrder = std::make_unique<zvl::RecordOrder>();
  h.door->hubOrder = std::make_unique<zvl::RecordOrder>();
  h.door->option = &zvl::ListOptionFor(list, option);
  try {
    zvl::RunScreens(*h.door, zvl::ScreenId::ListOption);
  } catch (const zvl::KitHandBack&) {
  }

  const std::string header = list == List::State ? "BBS Name" : "HUB       Node ID   BBS Name";
  const size_t column = list == List::State ? 0 : 20;
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < pagerLines.size(); ++i) {
    if (pagerLines[i].rfind(header, 0) != 0) continue;
    std::string name = pagerLines[i + 1].substr(column, 30);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

const std::vector<std::string> kNames = {"",         "Copper Lantern", "amber Relay",
                                         "Blue Den", "Copper lantern", "Zephyr, West"};

std::vector<std::string> NamesOf(const std::vector<int>& records) {
  std::vector<std::string> names;
  for (int r : records) names.push_back(kNames[static_cast<size_t>(r)]);
  return names;
}

TEST(ZvldataDoor, DoorFindsARowBySearchAndThroughEachIndex) {
  // List All files: every index shows its records in its order.
  const struct {
    List list;
    int option;
    std::vector<int> order;
  } indexes[] = {
      {List::State, 1, {2, 5, 1, 3, 4}}, {List::State, 2, {1, 5, 2, 3, 4}},
      {List::State, 3, {3, 5, 1, 2, 4}}, {List::State, 4, {5, 3, 2, 1, 4}},
      {List::State, 5, {2, 3, 1, 4, 5}}, {List::State, 6, {4, 1, 5, 2, 3}},
      {List::Hub, 1, {3, 5, 1, 2, 4}},   {List::Hub, 2, {5, 3, 2, 1, 4}},
      {List::Hub, 3, {2, 3, 1, 4, 5}},   {List::Hub, 4, {4, 1, 5, 2, 3}},
      {List::Hub, 5, {5, 3, 1, 2, 4}},
  };
  for (const auto& c : indexes) {
    EXPECT_EQ(NamesShown(c.list, c.option, {"1", "n", "n", "n", "n", "m"}), NamesOf(c.order))
        << (c.list == List::State ? "State" : "Hub") << " option " << c.option;
  }

  // Pick A Specific City: "tur" finds Turkey, turn key and Turkey, by record.
  EXPECT_EQ(NamesShown(List::State, 2, {"2", "t", "u", "r", "\r", "n", "n", "m"}),
            NamesOf({1, 2, 5}));
  // Pick A Specific Phone Number on the Hub list: "(555" finds both styles.
  EXPECT_EQ(NamesShown(List::Hub, 4, {"2", "(", "5", "5", "5", "\r", "n", "n", "n", "m"}),
            NamesOf({1, 2, 4, 5}));
}

// A UTF-8 list imported: the index is sorted, and a CP437 caller's search
// matched, on the CP437 letters stored.
TEST(ZvldataDoor, ImportedUtf8CitiesAreFoundByTheirCp437Letters) {
  const auto import = [](const std::string& dir) {
    TempDir scratch;
    scratch.Write("NODELIST", MakeNodelist({
                                  "Zone,2,Z,Z,Z,-Unpublished-,300",
                                  ",1,Munich_Den,M\xC3\xBCnchen,S,-Unpublished-,300",
                                  ",2,Muncie_Den,Muncie,S,-Unpublished-,300",
                                  ",3,Cafe_Den,M\xC3\xA9nchen,S,-Unpublished-,300",
                              }));
    std::ostringstream out, err;
    EXPECT_EQ(RunZvldata({"import", scratch.path() + "/NODELIST", dir}, out, err), 0) << err.str();
  };
  // u-umlaut is byte 81, e-acute 82; the index sorts them as their capitals,
  // 9A and 90, as the search folds them: both after every ASCII letter, so
  // Muncie comes first, and M\u00e9nchen before M\u00fcnchen.
  EXPECT_EQ(NamesShown(List::State, 2, {"2", "m", "\x81", "\r", "m"}, import),
            std::vector<std::string>{"Munich Den"});
  EXPECT_EQ(NamesShown(List::State, 2, {"2", "M", "\x9a", "\r", "m"}, import),
            std::vector<std::string>{"Munich Den"});
  EXPECT_EQ(NamesShown(List::State, 2, {"1", "n", "n", "n", "m"}, import),
            (std::vector<std::string>{"Muncie Den", "Cafe Den", "Munich Den", "Z"}));
}

}  // namespace
}  // namespace zvldata
