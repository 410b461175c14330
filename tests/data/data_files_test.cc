// Every file a visit opens is one of the files held at start-up: a name
// missing from the list would be opened later, from whatever folder is in
// place by then.
#include "data/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "browse/list_by_options.h"

namespace zvl {
namespace {

TEST(DataFiles, EveryIndexAndRecordFileIsHeld) {
  const auto held = [](std::string_view name) {
    return std::find(kDataFileNames.begin(), kDataFileNames.end(), name) != kDataFileNames.end();
  };
  EXPECT_TRUE(held("STATE.DAT"));
  EXPECT_TRUE(held("HUB.DAT"));
  for (int n = 1; n <= OrderCount(List::State); ++n) {
    EXPECT_TRUE(held(ListOptionFor(List::State, n).order.indexFile)) << n;
  }
  for (int n = 1; n <= OrderCount(List::Hub); ++n) {
    EXPECT_TRUE(held(ListOptionFor(List::Hub, n).order.indexFile)) << n;
  }
}

}  // namespace
}  // namespace zvl
