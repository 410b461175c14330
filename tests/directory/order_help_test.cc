#include "directory/order_help.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zvl::testing {
namespace {

// The build holds the help lines to the orders only as well as
// DescribesOrders tells a wrong text from a right one.
TEST(OrderHelp, TheCheckRefusesLinesThatFellBehindTheOrders) {
  EXPECT_TRUE(DescribesOrders(kStateOrdersHelp, List::State));
  EXPECT_TRUE(DescribesOrders(kHubOrdersHelp, List::Hub));
  EXPECT_FALSE(DescribesOrders(kStateOrdersHelp, List::Hub));
  EXPECT_FALSE(DescribesOrders(kHubOrdersHelp, List::State));

  const std::string_view count = "     There are five display routines. They are as follows:";
  const struct {
    const char* what;
    std::vector<std::string_view> lines;
  } wrong[] = {
      {"the count in figures", {"There are 5 display routines:", kHubOrdersHelp[1]}},
      {"another count", {"There are six display routines:", kHubOrdersHelp[1]}},
      {"no count", {kHubOrdersHelp[1]}},
      {"an order left out", {count, "(1) Hub, (2) Node ID, (3) BBS Name, and (4) Phone Number."}},
      {"two orders swapped",
       {count, "(1) Hub, (2) BBS Name, (3) Node ID, (4) Phone Number, and (5) Baud Rate."}},
      {"a number out of turn",
       {count, "(1) Hub, (2) Node ID, (4) BBS Name, (4) Phone Number, and (5) Baud Rate."}},
      {"no \"and\" before the last",
       {count, "(1) Hub, (2) Node ID, (3) BBS Name, (4) Phone Number, (5) Baud Rate."}},
      {"no full stop after the last",
       {count, "(1) Hub, (2) Node ID, (3) BBS Name, (4) Phone Number, and (5) Baud Rate"}},
      {"a name cut short",
       {count, "(1) Hub, (2) Node ID, (3) BBS Name, (4) Phone, and (5) Baud Rate."}},
  };
  for (const auto& c : wrong) EXPECT_FALSE(DescribesOrders(c.lines, List::Hub)) << c.what;

  // A name may break across lines, as "Phone" / "Number." does on the State
  // list's screen.
  const std::vector<std::string_view> broken = {
      count, "  (1) Hub, (2) Node ID, (3) BBS Name, (4) Phone", "  Number, and (5) Baud", "Rate."};
  EXPECT_TRUE(DescribesOrders(broken, List::Hub));
}

}  // namespace
}  // namespace zvl::testing
