/*
 * Checks that PlaceOf gives the offset and width at which each field really lies in State and Hub
 * records. Both records are built from known values, then cut at those places and compared.
 */
#include "directory/records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/data/fixtures.h"

namespace zvl::testing {
namespace {

// A scan tests fields in place; they must be where the records put them.
TEST(FieldPlaces, NameTheFieldsOfEachRecord) {
  const std::string state = StateBytes(
      {"TX", "Turkey", "200", "200/2", "Copper Lantern", "(555) 010-2000", "Ann Orvley"});
  const std::string hub = HubBytes({"HUB1", "NODE9", "Hub Nine", "(555) 010", "9600", "Cy"});
  const struct {
    Field field;
    std::string_view stateValue, hubValue;  // empty: the record has no such field
  } cases[] = {
      {Field::State, "TX", ""},
      {Field::City, "Turkey", ""},
      {Field::HubId, "200", "HUB1"},
      {Field::NodeId, "200/2", "NODE9"},
      {Field::BbsName, "Copper Lantern", "Hub Nine"},
      {Field::PhoneNumber, "(555) 010-2000", "(555) 010"},
      {Field::BaudRate, "", "9600"},
      {Field::SysopName, "Ann Orvley", "Cy"},
  };
  // A width of 0 means the record lacks the field, so the cut is empty and must agree with an
  // empty expected value.
  for (const auto& c : cases) {
    const FieldPlace sp = PlaceOf(kStateLayout, c.field);
    const FieldPlace hp = PlaceOf(kHubLayout, c.field);
    const std::string_view s = std::string_view(state).substr(sp.offset, sp.width);
    const std::string_view h = std::string_view(hub).substr(hp.offset, hp.width);
    // Takes off the padding. For an empty or blank cut find_last_not_of gives npos, and npos + 1
    // wraps to 0, leaving an empty string.
    EXPECT_EQ(s.substr(0, s.find_last_not_of(' ') + 1), c.stateValue);
    EXPECT_EQ(h.substr(0, h.find_last_not_of(' ') + 1), c.hubValue);
    EXPECT_EQ(sp.width == 0, c.stateValue.empty());
    EXPECT_EQ(hp.width == 0, c.hubValue.empty());
  }
}

}  // namespace
}  // namespace zvl::testing
