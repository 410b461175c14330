// The web view in a real browser: what each address shows against the
// door's own search and lists on the same directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "browse/search.h"
#include "data/index_file.h"
#include "directory/fields.h"
#include "directory/internet.h"
#include "directory/records.h"
#include "kit/cp437.h"
#include "tests/data/door_fixture.h"
#include "tests/support/headless_browser.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/base/text.h"
#include "zvldata/format/html_view.h"
#include "zvldata/format/records.h"

namespace zvldata::testing {
namespace {

using zvl::List;
using zvl::testing::HeadlessBrowser;
using zvl::testing::TempDir;

// Letters CP437 holds beyond ASCII, markup in values, ties, empty values,
// IDs equal and equal but for letter case, both kinds of phone number.
constexpr const char* kCsv =
    "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
    "TX,Turkey,200,200/2,Copper Lantern,(555) 010-200,9600,Ann Orvley\n"
    "OK,turn key,200,200,amber Relay,555-010-200,19200,\n"
    "tx,,150,150/1,</script><b>x</b>,,2400,Bert Kelson\n"
    "ZZ,\xC3\x96stenby,900,900/1,Copper lantern,(556) 000-1000,,Iris Vikholt\n"
    "ok,\xC3\x89"
    "clair,150,150,\"Zephyr, West\",555-011-0500,300,\"Kit \"\"Dra\"\"\"\n"
    "NY,\xC3\xB6land,HUB9,hub9,\xC3\x9Cmlaut Board,(555),38400,\xC3\x87"
    "elik \xC3\x91"
    "and\xC3\xBA\n"
    "CA,<i>x</i>&amp;,HUB9,900/2,tur board,555-020,1200,Cy\n";

// The title is markup too. Put into the page unescaped, it would make an img element whose failed
// load sets document.title to "run"; ValuesAreTextNeverMarkup looks for both.
constexpr const char* kTitle = "<img src=x onerror=\"document.title='run'\"> & Co";

// A by name of the page and the door's option for it.
struct Order {
  List list;
  std::string_view listId, by;
  int number;
};
constexpr Order kOrders[] = {
    {List::State, "state", "state", 1},   {List::State, "state", "city", 2},
    {List::State, "state", "hubid", 3},   {List::State, "state", "nodeid", 4},
    {List::State, "state", "bbsname", 5}, {List::State, "state", "phone", 6},
    {List::Hub, "hub", "hubid", 1},       {List::Hub, "hub", "nodeid", 2},
    {List::Hub, "hub", "bbsname", 3},     {List::Hub, "hub", "phone", 4},
    {List::Hub, "hub", "baud", 5},
};

// A pair that is not in kOrders gives the first entry and no error, so a test must spell both
// names as the table does.
const Order& OrderOf(std::string_view listId, std::string_view by) {
  for (const Order& o : kOrders) {
    if (o.listId == listId && o.by == by) return o;
  }
  return kOrders[0];
}

// UTF-8 text as the CP437 bytes a caller's terminal would send the door.
std::string Cp437Of(std::string_view utf8) {
  std::string bytes;
  for (size_t at = 0; at < utf8.size();) {
    char32_t ch = 0;
    // The length of the UTF-8 sequence moves the loop on, while one byte is added to the result:
    // the two bytes C3 B6 (o-umlaut) become the single byte 94.
    const size_t n = Utf8Sequence(utf8.substr(at), ch);
    bytes += static_cast<char>(zvl::UnicodeToCp437(ch));
    at += n;
  }
  return bytes;
}

// Works byte by byte, so a letter beyond ASCII becomes several escapes: "(555" gives "%28555", and
// o-umlaut gives "%C3%B6".
std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Without the cast a byte from 80 up could be negative where char is signed, which isalnum
    // does not accept and which would index kHex out of its range.
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) != 0 || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

constexpr std::string_view kShownRecords =
    "Array.from(document.querySelectorAll('#records tbody tr:not([hidden])'), "
    "(tr) => +tr.dataset.record)";

// A browser that cannot start is a skip whose reason is its own first
// error, not the D-Bus complaints before it.
TEST(HtmlBrowserStart, ABrowserThatCannotStartIsNamedWithItsOwnError) {
  TempDir bin;
  const std::string shm =
      "[7:7:0105/043107.000002:ERROR:platform_shared_memory_region_posix.cc(217)] Creating shared "
      "memory in /dev/shm/.org.chromium.Chromium.x failed: Permission denied (13)";
  bin.Write("chromium",
            "#!/bin/sh\n"
            "echo '[7:7:0105/043107.000001:ERROR:bus.cc(407)] Failed to connect to "
            "the bus: no socket' >&2\n"
            "echo '" +
                shm + "' >&2\nexit 1\n");
  const std::string fake = bin.path() + "/chromium";
  ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
  const char* before = std::getenv("ZVL_CHROMIUM");
  const std::string kept = before != nullptr ? before : "";
  ::setenv("ZVL_CHROMIUM", fake.c_str(), 1);
  std::string why;
  const std::unique_ptr<HeadlessBrowser> browser = HeadlessBrowser::Start(why);
  if (before != nullptr) {
    ::setenv("ZVL_CHROMIUM", kept.c_str(), 1);
  } else {
    ::unsetenv("ZVL_CHROMIUM");
  }
  EXPECT_EQ(browser, nullptr);
  EXPECT_EQ(why, fake + " did not start: " + shm);
}

class HtmlBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    // The browser must outlive the single test, so it is released into a static pointer that
    // TearDownTestSuite deletes. When Start gives none, its reason is kept in skipped_, and SetUp
    // skips every test on it.
    browser_ = HeadlessBrowser::Start(why).release();
    if (browser_ == nullptr) skipped_ = new std::string(why);
  }
  static void TearDownTestSuite() {
    delete browser_;
    browser_ = nullptr;
    delete skipped_;
    skipped_ = nullptr;
  }

  void SetUp() override {
    if (skipped_ != nullptr) GTEST_SKIP() << "no browser: " << *skipped_;
    ASSERT_EQ(BuildFrom(scratch_, kCsv, scratch_.path() + "/dir"), kExitOk);
    // The door and the page must read the same bytes: the built files are copied into the rig's
    // directory, and html is then run on that directory, not on the first build.
    for (const auto& [name, bytes] : ReadDir(scratch_.path() + "/dir")) rig_.Write(name, bytes);
    out_ = scratch_.path() + "/www";
    const Outcome made = Zvldata({"html", "--title", kTitle, rig_.h.dir.path(), out_});
    ASSERT_EQ(made.status, kExitOk) << made.err;
  }

  std::string Url(std::string_view fragment) const {
    return "file://" + out_ + "/index.html" + std::string(fragment);
  }
  bool Open(std::string_view fragment) {
    // The expression is the page's own mark that it is ready; reading the rows before it is set
    // could find the table not yet drawn.
    return browser_->Load(Url(fragment), "document.documentElement.dataset.ready");
  }
  // Holds the rows drawn, not all that match: the page draws 100 at a time. Comparing this with
  // the door's whole result works because kCsv has seven records.
  std::vector<int> Shown() { return browser_->Evaluate(kShownRecords).get<std::vector<int>>(); }

  // What the door finds for `text` (UTF-8, cut to the entry box), in
  // ascending record order.
  std::vector<int> DoorFinds(const Order& order, std::string_view text) {
    const zvl::ListOption& option = zvl::ListOptionFor(order.list, order.number);
    const std::string typed = Cp437Of(text).substr(0, static_cast<size_t>(option.entryWidth));
    const int16_t n = zvl::SearchRecords(rig_.door, option, typed);
    const zvl::RecordOrder& found =
        order.list == List::State ? *rig_.door.stateOrder : *rig_.door.hubOrder;
    return std::vector<int>(found.begin() + 1, found.begin() + 1 + n);
  }
  // What the door's "List All files" pages through.
  std::vector<int> DoorLists(const Order& order) {
    const zvl::ListOption& option = zvl::ListOptionFor(order.list, order.number);
    zvl::RecordOrder& into =
        order.list == List::State ? *rig_.door.stateOrder : *rig_.door.hubOrder;
    const int16_t n = zvl::LoadIndex(rig_.door, std::string(option.order.indexFile), into);
    return std::vector<int>(into.begin() + 1, into.begin() + 1 + n);
  }

  static HeadlessBrowser* browser_;
  static std::string* skipped_;
  TempDir scratch_;
  zvl::testing::DoorRig rig_;
  std::string out_;
};

HeadlessBrowser* HtmlBrowserTest::browser_ = nullptr;
std::string* HtmlBrowserTest::skipped_ = nullptr;

TEST_F(HtmlBrowserTest, EachOrderListsAllAsTheDoorDoes) {
  for (const Order& order : kOrders) {
    const std::string fragment =
        "#list=" + std::string(order.listId) + "&by=" + std::string(order.by);
    ASSERT_TRUE(Open(fragment)) << fragment;
    EXPECT_EQ(Shown(), DoorLists(order)) << fragment;
  }
  // No fragment, or one naming nothing the page has: the State List by state.
  for (const char* fragment : {"", "#", "#list=nope&by=baud", "#q=%E0%A4"}) {
    // Baud is an order of the Hub List alone, so it does not count beside an unknown list. %E0%A4
    // is the start of a three-byte UTF-8 sequence without its last byte, which decodeURIComponent
    // refuses with an exception; the page must still draw its default view.
    ASSERT_TRUE(Open(fragment)) << fragment;
    EXPECT_EQ(Shown(), DoorLists(kOrders[0])) << fragment;
    EXPECT_EQ(browser_->Evaluate("document.getElementById('caption').textContent"),
              "State List, List By State")
        << fragment;
  }
}

TEST_F(HtmlBrowserTest, EachSearchFindsWhatTheDoorFindsSortedByItsField) {
  struct Case {
    std::string_view list, by, q;
  };
  // No expected records are written here, since the door is asked for them at run time. A new case
  // needs just a list, a by name from kOrders and the text in UTF-8.
  const Case cases[] = {
      {"state", "state", "tx"},       {"state", "state", "txxxxxx"},  // cut to 5 as the door's box
      {"state", "city", "tur"},       {"state", "city", "TUR"},
      {"state", "city", "z"},         {"state", "city", " "},
      {"state", "city", "\xC3\xB6"},  {"state", "city", "\xC3\x96st"},
      {"state", "city", "\xC3\xA9"},  {"state", "city", "\xC3\xA0"},
      {"state", "city", "<i>"},       {"state", "hubid", "hub"},
      {"state", "nodeid", "200"},     {"state", "bbsname", "copper"},
      {"state", "bbsname", "</"},     {"state", "phone", "555"},
      {"state", "phone", "(555"},     {"state", "phone", "(555)"},
      {"state", "phone", "555) 010"}, {"state", "phone", "("},
      {"hub", "hubid", "HUB9"},       {"hub", "nodeid", "hub"},
      {"hub", "bbsname", "\xC3\xBC"}, {"hub", "phone", "(555) 0"},
      {"hub", "phone", "555-0"},      {"hub", "baud", "9"},
      {"hub", "baud", "19"},          {"hub", "baud", "nothing"},
  };
  for (const Case& c : cases) {
    const Order& order = OrderOf(c.list, c.by);
    // The text is encoded so that blanks, brackets and letters beyond ASCII reach the page as they
    // were meant.
    const std::string fragment =
        "#list=" + std::string(c.list) + "&by=" + std::string(c.by) + "&q=" + PercentEncoded(c.q);
    ASSERT_TRUE(Open(fragment)) << fragment;
    const std::vector<int> shown = Shown();
    // The door's matches come in record order and the page's in index order, so a sorted copy is
    // compared first for which records match; the order is checked separately below.
    std::vector<int> ascending = shown;
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(ascending, DoorFinds(order, c.q)) << fragment;
    // In the order of the field's index, as the list shows them all.
    const std::vector<int> all = DoorLists(order);
    // Keeps the shown records in the sequence of the full index. If the index runs 4, 2, 3, 1 and
    // the page shows records 1 and 2, this gives 2, 1. A row drawn twice, or one the index lacks,
    // makes the two lists differ as well.
    std::vector<int> inIndexOrder;
    for (const int k : all) {
      if (std::find(shown.begin(), shown.end(), k) != shown.end()) inIndexOrder.push_back(k);
    }
    EXPECT_EQ(shown, inIndexOrder) << fragment;
    if (shown.empty()) {
      // Compares just the start of the message; rfind with position 0 returns 0 when the text
      // begins with it.
      EXPECT_EQ(browser_->Evaluate("document.getElementById('status').textContent")
                    .get<std::string>()
                    .rfind("There are no matches for ", 0),
                0u)
          << fragment;
    }
  }
}

TEST_F(HtmlBrowserTest, ValuesAreTextNeverMarkup) {
  ASSERT_TRUE(Open("#list=state&by=bbsname"));
  // Nothing any value or the title holds became an element or ran.
  EXPECT_EQ(browser_->Evaluate("document.querySelectorAll('body b, body i, body img').length"), 0);
  // This would read "run" if the title's onerror handler had been executed.
  EXPECT_EQ(browser_->Evaluate("document.title"), kTitle);
  EXPECT_EQ(browser_->Evaluate("document.querySelector('h1').textContent"), kTitle);
  // Columns count from 0 and depend on the list on screen: the BBS name is column 4 in the State
  // List, but column 2 in the Hub List, which has no state and city before the IDs. textContent
  // gives tags and entities back as plain characters.
  const auto cell = [&](int record, int column) {
    return browser_
        ->Evaluate("document.querySelector('tr[data-record=\"" + std::to_string(record) +
                   "\"]').cells[" + std::to_string(column) + "].textContent")
        .get<std::string>();
  };
  // The closing script tag is the hard case: an HTML parser ends a script element at it, even
  // inside a quoted string.
  EXPECT_EQ(cell(3, 4), "</script><b>x</b>");
  // The entity must stay five characters; a value parsed as HTML would show a bare ampersand.
  EXPECT_EQ(cell(7, 1), "<i>x</i>&amp;");
  EXPECT_EQ(cell(5, 6), "Kit \"Dra\"");
  // The letters, from CP437 to UTF-8; empty values (runs of z) show nothing.
  EXPECT_EQ(cell(4, 1), "\xC3\x96stenby");
  EXPECT_EQ(cell(6, 4), "\xC3\x9Cmlaut Board");
  EXPECT_EQ(cell(6, 6),
            "\xC3\x87"
            "elik \xC3\x91"
            "and\xC3\xBA");
  EXPECT_EQ(cell(3, 1), "");
  EXPECT_EQ(cell(2, 6), "");
  // The hub marker where both IDs are the same 8 bytes, not where they
  // differ in letter case.
  ASSERT_TRUE(Open("#list=hub&by=nodeid"));
  // Record 2 has 200 in both ID fields, while record 6 has HUB9 and hub9.
  EXPECT_EQ(cell(2, 2), "amber Relay  << Hub? >>");
  EXPECT_EQ(cell(6, 2), "\xC3\x9Cmlaut Board");
}

// The page says which list it shows and of what day, as text whatever the
// list's first line holds; one built from CSV says nothing of a list.
TEST_F(HtmlBrowserTest, NamesTheListItShowsAndItsDayAsText) {
  constexpr std::string_view kNamed = "document.querySelector('header .list-of')?.textContent";
  ASSERT_TRUE(Open(""));
  EXPECT_EQ(browser_->Evaluate(kNamed), nullptr);
  const auto importAndOpen = [&](const std::string& list, std::string_view name) {
    const std::string dir = scratch_.path() + "/" + std::string(name);
    out_ = dir + "-www";
    const Outcome imported = Zvldata({"import", list, dir});
    EXPECT_EQ(imported.status, kExitOk) << imported.err;
    const Outcome made = Zvldata({"html", dir, out_});
    EXPECT_EQ(made.status, kExitOk) << made.err;
    return Open("");
  };

  std::string body;
  for (const std::string& line : kWeek1) body += line + "\r\n";
  const std::string hostile =
      ";A <img src=x onerror=\"document.title='run'\"><b>Evil</b>\x1b[2J\x07 Nodelist -- Day "
      "number 99";
  scratch_.Write("hostile.list",
                 hostile + " : " + std::to_string(ReferenceCrc(body)) + "\r\n" + body + "\x1A");
  ASSERT_TRUE(importAndOpen(scratch_.path() + "/hostile.list", "hostile"));
  EXPECT_EQ(browser_->Evaluate("document.querySelectorAll('body img, body b').length"), 0);
  EXPECT_EQ(browser_->Evaluate("document.title"), std::string(kDefaultHtmlTitle));
  const std::string named = browser_->Evaluate(kNamed).get<std::string>();
  EXPECT_EQ(named,
            "From the <img src=x onerror=\"document.title='run'\"><b>Evil</b>\\x1B[2J\\x07 "
            "Nodelist, day 99.");
  const std::string page = zvl::testing::ReadFileBytes(out_ + "/index.html");
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  EXPECT_EQ(page.find('\x07'), std::string::npos);

  const std::string real = RealListsFolder();
  if (real.empty()) GTEST_SKIP() << "the real lists are not here";
  ASSERT_TRUE(importAndOpen(real + "/FSXNET.233", "fsxnet"));
  EXPECT_EQ(browser_->Evaluate(kNamed),
            "From the fsxNet Nodelist for Friday, August 21, 2026, day 233.");
  // Every order's page, with the script or without it.
  ASSERT_TRUE(
      browser_->Load("file://" + out_ + "/hub-baud.html", "document.readyState === 'complete'"));
  EXPECT_EQ(browser_->Evaluate(kNamed),
            "From the fsxNet Nodelist for Friday, August 21, 2026, day 233.");
}

// The page's data gives a Hub List field once where the State List's same
// record holds it; one that differs is its own, and the search finds it.
TEST_F(HtmlBrowserTest, AHubFieldUnlikeTheStateListsIsSearchedAsItStands) {
  const std::string dir = scratch_.path() + "/dir";
  std::string hub = zvl::testing::ReadFileBytes(dir + "/HUB.DAT");
  const std::string_view first = std::string_view(hub).substr(0, zvl::kHubLayout.length);
  const size_t at =
      static_cast<size_t>(FieldOf(first, zvl::kHubLayout, zvl::Field::BbsName).data() - hub.data());
  hub.replace(at, 6, "Quartz");
  std::filesystem::remove(dir + "/HUB.DAT");
  scratch_.Write("dir/HUB.DAT", hub);
  out_ = scratch_.path() + "/www-quartz";
  ASSERT_EQ(Zvldata({"html", dir, out_}).status, kExitOk);
  ASSERT_TRUE(Open("#list=hub&by=bbsname&q=quartz"));
  EXPECT_EQ(Shown(), std::vector<int>{1});
  ASSERT_TRUE(Open("#list=state&by=bbsname&q=copper"));
  std::vector<int> copper = Shown();
  std::sort(copper.begin(), copper.end());
  EXPECT_EQ(copper, (std::vector<int>{1, 4}));
  ASSERT_TRUE(Open("#list=hub&by=nodeid&q=200%2F2"));
  EXPECT_EQ(Shown(), std::vector<int>{1});
}

TEST_F(HtmlBrowserTest, KeyboardAloneReachesEveryViewAndBackGoesBack) {
  ASSERT_TRUE(Open(""));
  const auto focused = [&] { return browser_->Evaluate("document.activeElement.id"); };
  // Every control has a label.
  EXPECT_EQ(browser_->Evaluate("['list', 'by', 'q'].every((id) => document.getElementById(id)"
                               ".labels.length === 1)"),
            true);
  browser_->Press("Tab");
  EXPECT_EQ(focused(), "list");
  browser_->Press("ArrowDown");
  EXPECT_EQ(browser_->Evaluate("location.hash"), "#list=hub&by=hubid");
  browser_->Press("Tab");
  EXPECT_EQ(focused(), "by");
  // Steps of a closed select in quick succession are one step back.
  for (int i = 0; i < 3; ++i) browser_->Press("ArrowDown");
  EXPECT_EQ(browser_->Evaluate("location.hash"), "#list=hub&by=phone");
  browser_->Press("Tab");
  EXPECT_EQ(focused(), "q");
  EXPECT_EQ(browser_->Evaluate("document.getElementById('q').labels[0].textContent"),
            "Pick A Specific Phone Number");
  for (const char* key : {"(", "5", "5", "5"}) browser_->Press(key);
  browser_->Press("Enter");  // stays on the page
  EXPECT_EQ(browser_->Evaluate("location.hash"), "#list=hub&by=phone&q=(555");
  std::vector<int> shown = Shown();
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, DoorFinds(OrderOf("hub", "phone"), "(555"));

  // Back: the order before, then the list before, each drawn again.
  const auto back = [&] {
    browser_->Evaluate(
        "new Promise((done) => { addEventListener('hashchange', done, {once: true}); "
        "history.back(); })");
  };
  back();
  EXPECT_EQ(browser_->Evaluate("location.hash"), "#list=hub&by=hubid");
  EXPECT_EQ(Shown(), DoorLists(OrderOf("hub", "hubid")));
  back();
  EXPECT_EQ(browser_->Evaluate("location.hash"), "");
  EXPECT_EQ(browser_->Evaluate("document.getElementById('list').value"), "state");
  EXPECT_EQ(Shown(), DoorLists(OrderOf("state", "state")));
}

// What lynx, w3m or a browser with scripts off gets: every record of the
// State List by state in index.html, and a link to every other order's
// page, each listing as the door lists.
TEST_F(HtmlBrowserTest, WithoutTheScriptEveryOrderIsListedAndLinked) {
  browser_->Call("Emulation.setScriptExecutionDisabled", {{"value", true}});
  ASSERT_TRUE(browser_->Load(Url(""), "document.readyState === 'complete'"));
  EXPECT_EQ(Shown(), DoorLists(kOrders[0]));
  EXPECT_EQ(browser_->Evaluate("document.getElementById('controls').hidden"), true);
  const nlohmann::json links = browser_->Evaluate(
      "Array.from(document.querySelectorAll('#orders a'), (a) => a.getAttribute('href'))");
  ASSERT_EQ(links.size(), std::size(kOrders));
  for (size_t i = 0; i < std::size(kOrders); ++i) {
    const Order& order = kOrders[i];
    const std::string page = links[i].get<std::string>();
    EXPECT_EQ(page, i == 0 ? "index.html"
                           : std::string(order.listId) + "-" + std::string(order.by) + ".html");
    ASSERT_TRUE(
        browser_->Load("file://" + out_ + "/" + page, "document.readyState === 'complete'"));
    EXPECT_EQ(Shown(), DoorLists(order)) << page;
    EXPECT_EQ(
        browser_->Evaluate("document.getElementById('caption').textContent"),
        std::string(order.list == List::State ? "State" : "Hub") + " List, List By " +
            std::string(zvl::InfoOf(zvl::ListOptionFor(order.list, order.number).order.field).name))
        << page;
  }
  browser_->Call("Emulation.setScriptExecutionDisabled", {{"value", false}});
  // With the script, the controls in place of the links.
  ASSERT_TRUE(Open(""));
  EXPECT_EQ(browser_->Evaluate("document.getElementById('orders').hidden"), true);
  EXPECT_EQ(browser_->Evaluate("document.getElementById('controls').hidden"), false);
}

// Long values without a blank to break at, and phone numbers with hyphens.
constexpr const char* kWideCsv =
    "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
    "TX,Longcitynamewit,HUB12345,12345/67,BBSNAMEWITHOUTANYBLANKSATALL12,"
    "(555) 010-2000,38400,Sysopnamewithoutanyblanksata\n"
    "OK,Tulsa,200,200/2,Short,555-010-2001,9600,Ann\n";

TEST_F(HtmlBrowserTest, NoWidthScrollsSidewaysOrBreaksAPhoneNumber) {
  const std::string dir = scratch_.path() + "/wide", www = scratch_.path() + "/wide-www";
  ASSERT_EQ(BuildFrom(scratch_, kWideCsv, dir), kExitOk);
  ASSERT_EQ(Zvldata({"html", dir, www}).status, kExitOk);
  // A value kept whole is one line: its text has one box.
  const std::string oneLine =
      "Array.from(document.querySelectorAll('tbody tr:not([hidden]) td.keep')).every((td) => { "
      "const range = document.createRange(); range.selectNodeContents(td); "
      "return range.getClientRects().length === 1; })";
  for (const int width : {320, 360, 640, 700, 768, 900, 1000, 1024, 1280, 1600}) {
    browser_->Call(
        "Emulation.setDeviceMetricsOverride",
        {{"width", width}, {"height", 800}, {"deviceScaleFactor", 1}, {"mobile", false}});
    for (const char* page : {"/index.html#list=state&by=phone", "/index.html#list=hub&by=baud"}) {
      ASSERT_TRUE(browser_->Load("file://" + www + page, "document.documentElement.dataset.ready"));
      EXPECT_EQ(browser_->Evaluate("document.documentElement.scrollWidth <= innerWidth"), true)
          << width << page;
      EXPECT_EQ(browser_->Evaluate(oneLine), true) << width << page;
    }
  }
  browser_->Call("Emulation.clearDeviceMetricsOverride");
}

TEST_F(HtmlBrowserTest, PrintsEveryRecordAndNoControlInLightColours) {
  browser_->Call(
      "Emulation.setEmulatedMedia",
      {{"media", "print"}, {"features", {{{"name", "prefers-color-scheme"}, {"value", "dark"}}}}});
  ASSERT_TRUE(Open("#list=hub&by=bbsname"));
  EXPECT_EQ(browser_->Evaluate("['controls', 'orders', 'status'].every((id) => "
                               "getComputedStyle(document.getElementById(id)).display === 'none')"),
            true);
  // Every record of the order is drawn on paper, dark on white.
  EXPECT_EQ(browser_->Evaluate("Array.from(document.querySelectorAll('tbody tr')).filter((tr) => "
                               "tr.getBoundingClientRect().height > 0).map((tr) => "
                               "+tr.dataset.record)"),
            DoorLists(OrderOf("hub", "bbsname")));
  EXPECT_EQ(browser_->Evaluate("getComputedStyle(document.documentElement).backgroundColor"),
            "rgb(255, 255, 255)");
  EXPECT_EQ(browser_->Evaluate("getComputedStyle(document.querySelector('td')).color"),
            "rgb(0, 0, 0)");
  // A search prints what it found.
  ASSERT_TRUE(Open("#list=hub&by=bbsname&q=copper"));
  EXPECT_EQ(browser_->Evaluate("Array.from(document.querySelectorAll('tbody tr')).filter((tr) => "
                               "tr.getBoundingClientRect().height > 0).length"),
            DoorFinds(OrderOf("hub", "bbsname"), "copper").size());
  browser_->Call("Emulation.setEmulatedMedia",
                 {{"media", ""}, {"features", nlohmann::json::array()}});
}

// WebKit refuses more than 100 calls to the history in 10 seconds: typing
// fast calls it only after a pause, and the address then holds the text.
TEST_F(HtmlBrowserTest, FastTypingCallsTheHistoryOnlyAfterAPause) {
  ASSERT_TRUE(Open("#list=state&by=city"));
  const nlohmann::json calls = browser_->Evaluate(R"((async () => {
    let calls = 0;
    for (const name of ['pushState', 'replaceState']) {
      const real = history[name].bind(history);
      history[name] = (...args) => { calls += 1; return real(...args); };
    }
    const input = document.getElementById('q');
    const keys = 'turkey turn key tulsa '.repeat(7).slice(0, 150);
    for (let i = 1; i <= keys.length; i += 1) {
      input.value = keys.slice(0, i).slice(-((i % 15) + 1));
      input.dispatchEvent(new Event('input'));
      // A key every 20 ms, faster than the pause the page waits for.
      await new Promise((done) => setTimeout(done, 20));
    }
    const last = input.value;
    await new Promise((done) => setTimeout(done, 1000));
    return { calls, last, hash: decodeURIComponent(location.hash) };
  })())");
  std::cout << "history calls for 150 keys: " << calls["calls"] << "\n";
  EXPECT_LE(calls["calls"].get<int>(), 50);
  EXPECT_GE(calls["calls"].get<int>(), 1);
  EXPECT_EQ(calls["hash"], "#list=state&by=city&q=" + calls["last"].get<std::string>());
}

TEST_F(HtmlBrowserTest, ReadsOnAPhoneAndFollowsTheColourPreference) {
  browser_->Call("Emulation.setDeviceMetricsOverride",
                 {{"width", 360}, {"height", 740}, {"deviceScaleFactor", 2}, {"mobile", true}});
  ASSERT_TRUE(Open("#list=state&by=bbsname"));
  // The page must not be wider than the screen, or a reader would have to scroll sideways.
  EXPECT_EQ(browser_->Evaluate("document.documentElement.scrollWidth <= innerWidth"), true);
  EXPECT_EQ(browser_->Evaluate("getComputedStyle(document.querySelector('tbody td')).display"),
            "grid");
  // The browser is shared, so the phone's screen would otherwise stay in force for the tests that
  // follow.
  browser_->Call("Emulation.clearDeviceMetricsOverride");

  // Weighs the root element's red, green and blue into one brightness from 0 for black to 255 for
  // white: rgb(20, 20, 20) gives 20, under the dark limit of 60. The colour must be set on the
  // root element itself, since a transparent background reads as zeros and would fail the light
  // case.
  const std::string luminance =
      "(() => { const [r, g, b] = getComputedStyle(document.documentElement)"
      ".backgroundColor.match(/\\d+/g).map(Number); return 0.2126 * r + 0.7152 * g + 0.0722 * b; "
      "})()";
  for (const char* scheme : {"light", "dark"}) {
    browser_->Call("Emulation.setEmulatedMedia",
                   {{"features", {{{"name", "prefers-color-scheme"}, {"value", scheme}}}}});
    ASSERT_TRUE(Open(""));
    const double background = browser_->Evaluate(luminance).get<double>();
    if (std::string_view(scheme) == "dark") {
      EXPECT_LT(background, 60) << scheme;
    } else {
      EXPECT_GT(background, 200) << scheme;
    }
  }
  // An empty feature list ends the emulation, again for the sake of later tests.
  browser_->Call("Emulation.setEmulatedMedia", {{"features", nlohmann::json::array()}});
}

TEST_F(HtmlBrowserTest, NoFileNamesAnythingOutsideTheFolder) {
  std::vector<std::string> names;
  for (auto [name, bytes] : ReadDir(out_)) {
    names.push_back(name);
    // The one address the page makes, a telnet:// link for a BBS's
    // address, is a place a caller goes, not a file the page loads.
    for (size_t at; (at = bytes.find("telnet://")) != std::string::npos;) bytes.erase(at, 9);
    for (const char* remote : {"://", "url(", "@import", "src=\"//", "href=\"//"}) {
      EXPECT_EQ(bytes.find(remote), std::string::npos) << name << " holds " << remote;
    }
  }
  EXPECT_EQ(names.size(), 14u);
}

// The goal is each key under 50 ms on the largest directory the door
// takes; a tenth of that is usual. The test fails only far above the goal,
// where the page does something per key that it should not.
TEST_F(HtmlBrowserTest, FiltersFiveThousandRecordsAtTypingSpeed) {
  std::string csv = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  const char* cities[] = {"Turkey", "Turn Key", "Tulsa", "Austin", "Dallas", "Boise", "Reno"};
  for (int i = 0; i < zvl::kMaxRecords; ++i) {
    csv += std::string(i % 3 == 0 ? "TX" : "OK") + "," + cities[i % 7] + "," +
           std::to_string(100 + i % 90) + "," + std::to_string(100 + i % 90) + "/" +
           std::to_string(i) + ",Board " + std::to_string(i * 7919 % 5000) + ",(555) 01" +
           std::to_string(i % 10) + "-" + std::to_string(1000 + i) + ",9600,Sysop " +
           std::to_string(i) + "\n";
  }
  const std::string big = scratch_.path() + "/big", www = scratch_.path() + "/big-www";
  ASSERT_EQ(BuildFrom(scratch_, csv, big), kExitOk);
  ASSERT_EQ(Zvldata({"html", big, www}).status, kExitOk);
  // Timed in the running time of the page's main thread (the browser's
  // metrics in thread ticks): what the page costs, not how busy the
  // machine is.
  browser_->Call("Performance.enable", {{"timeDomain", "threadTicks"}});
  const auto busyMs = [] {
    const nlohmann::json got = browser_->Call("Performance.getMetrics");
    for (const nlohmann::json& metric : got.value("metrics", nlohmann::json::array())) {
      if (metric["name"] == "TaskDuration") return metric["value"].get<double>() * 1000;
    }
    ADD_FAILURE() << "no TaskDuration in " << got.dump();
    return 0.0;
  };
  const double beforeLoad = busyMs();
  ASSERT_TRUE(browser_->Load("file://" + www + "/index.html#list=state&by=city",
                             "document.documentElement.dataset.ready"));
  const double opened = busyMs() - beforeLoad;
  std::cout << "opened in " << opened << " ms\n";
  RecordProperty("opened_ms", std::to_string(opened));
  EXPECT_LT(opened, 5000.0);
  // Typed and then taken back key by key, each drawn and laid out. The
  // round is typed three times and each key keeps its quickest time: a
  // collection or a busy machine lands on one round, not on all three.
  constexpr std::array kKeys{"t", "tu", "tur", "turn", "tur", "tu", "t", ""};
  std::vector<double> times(kKeys.size(), std::numeric_limits<double>::max());
  for (int round = 0; round < 3; ++round) {
    for (std::size_t key = 0; key < kKeys.size(); ++key) {
      const double start = busyMs();
      browser_->Evaluate(
          "(() => { const input = document.getElementById('q'); input.value = " +
          nlohmann::json(kKeys[key]).dump() +
          "; input.dispatchEvent(new Event('input')); void document.body.offsetHeight; "
          "})()");
      times[key] = std::min(times[key], busyMs() - start);
    }
  }
  browser_->Call("Performance.disable");
  const double slowest = *std::max_element(times.begin(), times.end());
  RecordProperty("slowest_key_ms", std::to_string(slowest));
  std::cout << "slowest key: " << slowest << " ms of " << nlohmann::json(times).dump() << "\n";
  EXPECT_LT(slowest, 250.0) << nlohmann::json(times).dump();
  // All 5000 are in the page, for find and print.
  EXPECT_EQ(browser_->Evaluate(kShownRecords).size(), 5000u);
  EXPECT_EQ(browser_->Evaluate("document.getElementById('status').textContent"), "5000 records");

  // First drawn about as soon as the same rows in a plain table:
  // index.html without its script and stylesheet. Each page's quickest of
  // three loads, to its first contentful paint. That is the page's clock,
  // which a busy machine moves: the figures are shown, and only a page
  // far slower than the table fails.
  std::string plain = zvl::testing::ReadFileBytes(www + "/index.html");
  for (const auto& [start, end] :
       {std::pair{"<link rel=\"stylesheet\"", ">"}, std::pair{"<script ", "</script>"}}) {
    for (size_t at; (at = plain.find(start)) != std::string::npos;) {
      plain.erase(at, plain.find(end, at) + std::string_view(end).size() - at);
    }
  }
  scratch_.Write("big-www/plain.html", plain);
  const auto quickestLoad = [&](const std::string& url, std::string_view ready) {
    double quickest = std::numeric_limits<double>::max();
    for (int round = 0; round < 3; ++round) {
      EXPECT_TRUE(browser_->Load(url, ready));
      const nlohmann::json paint = browser_->Evaluate(
          "new Promise((done) => requestAnimationFrame(() => setTimeout(() => done("
          "performance.getEntriesByName('first-contentful-paint')[0].startTime))))");
      quickest = std::min(quickest, paint.is_number() ? paint.get<double>() : quickest);
    }
    return quickest;
  };
  const double page =
      quickestLoad("file://" + www + "/index.html", "document.documentElement.dataset.ready");
  const double table =
      quickestLoad("file://" + www + "/plain.html", "document.readyState === 'complete'");
  std::cout << "first paint: " << page << " ms, a plain table of the same rows: " << table
            << " ms\n";
  RecordProperty("first_paint_ms", std::to_string(page));
  RecordProperty("plain_table_ms", std::to_string(table));
  EXPECT_LE(page, 3 * table);
}

// A directory with internet addresses: a telnet one, a mail-only one, an
// IPv6 one, none, and a telnet one of a system that takes mail only.
constexpr const char* kAddressCsv =
    "state,city,hub_id,node_id,bbs_name,phone,baud,sysop,internet\n"
    "NZL,Dunedin,1,1/1,Agency,,,Paul,\"INA:bbs.example.org,ITN:2323,IBN\"\n"
    "USA,Troy,1,1/2,Mail Hub,,,Todd,\"INA:mail.example.org,IBN:24555,MO\"\n"
    "USA,Troy,1,1/3,IPv6 BBS,,,Ann,ITN:[2001:db8::1]\n"
    "USA,Troy,1,1/4,No Address,,,Bo,\n"
    "USA,Troy,1,1/5,Quiet Telnet,,,Cy,\"INA:m2.example.org,ITN,MO\"\n";

// The page of a directory built from `csv`, its INTERNET.DAT then changed
// by `damage`; whether it opened at `fragment`.
class HtmlAddressTest : public HtmlBrowserTest {
 protected:
  bool OpenAddresses(std::string_view fragment,
                     const std::function<void(std::string&)>& damage = nullptr) {
    const std::string dir = scratch_.path() + "/addresses";
    EXPECT_EQ(BuildFrom(scratch_, kAddressCsv, dir), kExitOk);
    if (damage) {
      std::string internet = zvl::testing::ReadFileBytes(dir + "/INTERNET.DAT");
      damage(internet);
      std::filesystem::remove(dir + "/INTERNET.DAT");
      scratch_.Write("addresses/INTERNET.DAT", internet);
    }
    out_ = scratch_.path() + "/www-addresses";
    const Outcome made = Zvldata({"html", dir, out_});
    EXPECT_EQ(made.status, kExitOk) << made.err;
    return Open(fragment);
  }
  std::string Cell(int record) {
    return browser_
        ->Evaluate("document.querySelector('tr[data-record=\"" + std::to_string(record) +
                   "\"]').cells[7].textContent")
        .get<std::string>();
  }
  nlohmann::json Links() {
    return browser_->Evaluate(
        "Array.from(document.querySelectorAll('#records a'), (a) => a.getAttribute('href'))");
  }
};

TEST_F(HtmlAddressTest, TelnetIsALinkMailLinksAreText) {
  ASSERT_TRUE(OpenAddresses("#list=state&by=nodeid"));
  EXPECT_EQ(browser_->Evaluate("document.querySelector('#records thead').textContent")
                .get<std::string>()
                .find("Internet Address"),
            std::string("StateCityHub IDNode IDBBS NamePhone NumberSysop Name").size());
  // Only what a caller may use, as the link BBS clients open.
  EXPECT_EQ(Links(),
            nlohmann::json({"telnet://bbs.example.org:2323", "telnet://[2001:db8::1]:23"}));
  EXPECT_EQ(Cell(1), "telnet bbs.example.org:2323binkp bbs.example.org:24554");
  EXPECT_EQ(Cell(2), "binkp mail.example.org:24555mail only");
  EXPECT_EQ(Cell(4), "");
  EXPECT_EQ(Cell(5), "telnet m2.example.org:23mail only");  // text: it takes no callers
  EXPECT_EQ(browser_->Evaluate("document.querySelectorAll('tr[data-record=\"5\"] a').length"), 0);
  // The Hub List has them too.
  ASSERT_TRUE(Open("#list=hub&by=nodeid"));
  EXPECT_EQ(Links(),
            nlohmann::json({"telnet://bbs.example.org:2323", "telnet://[2001:db8::1]:23"}));
}

TEST_F(HtmlAddressTest, ASearchByHostFindsTheRecord) {
  const struct {
    std::string fragment;
    std::vector<int> records;
  } cases[] = {
      // By host, as a caller would telnet to it; none without an address.
      {"#list=state&by=internet", {3, 1, 5, 2}},
      {"#list=state&by=internet&q=bbs.ex", {1}},
      {"#list=state&by=internet&q=MAIL.Example", {2}},
      {"#list=state&by=internet&q=m", {5, 2}},
      {"#list=state&by=internet&q=" + PercentEncoded("[2001:db8"), {3}},
      {"#list=state&by=internet&q=example", {}},  // the start of a host
      {"#list=hub&by=internet&q=m2", {5}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(OpenAddresses(c.fragment)) << c.fragment;
    EXPECT_EQ(Shown(), c.records) << c.fragment;
  }
  EXPECT_EQ(browser_->Evaluate("document.getElementById('by').value"), "internet");
}

// Whatever INTERNET.DAT holds, no host that is not sound reaches the page:
// not as a link, not as markup, not as text.
TEST_F(HtmlAddressTest, AHostileHostNeverBecomesALinkOrMarkup) {
  const size_t length = zvl::kInternetRecordLength;
  const auto host = [&](size_t record, std::string_view text) {
    return [=](std::string& internet) {
      internet.replace((record - 1) * length + 17, text.size(), text);
    };
  };
  const std::function<void(std::string&)> hostile[] = {
      host(1, "javascript:alert(document.title='run')                              "),
      host(1, "\"><script>document.title='run'</script><b>x</b>"),
      host(1, "bbs.example.org\x1b[2J                 "),
      host(3, "[2001:db8::1]\" onmouseover=\"document.title='run'"),
      [&](std::string& internet) { internet.replace(9, 3, "IXX"); },  // no flag there is
  };
  for (const auto& damage : hostile) {
    ASSERT_TRUE(OpenAddresses("#list=state&by=nodeid", damage));
    const nlohmann::json links = Links();
    for (const auto& href : links) EXPECT_EQ(href.get<std::string>().rfind("telnet://", 0), 0u);
    EXPECT_EQ(browser_->Evaluate("document.querySelectorAll('#records script, #records b, "
                                 "#records [onmouseover]').length"),
              0);
    EXPECT_EQ(browser_->Evaluate("document.title"), std::string(kDefaultHtmlTitle));
    const std::string page = zvl::testing::ReadFileBytes(out_ + "/index.html");
    EXPECT_EQ(page.find("javascript:"), std::string::npos);
    EXPECT_EQ(page.find("onmouseover"), std::string::npos);
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
    // The damaged record shows no address; the others are as they were.
    EXPECT_TRUE(Cell(1) == "" || Cell(3) == "") << Cell(1) << " / " << Cell(3);
    EXPECT_EQ(Cell(2), "binkp mail.example.org:24555mail only");
  }
}

}  // namespace
}  // namespace zvldata::testing
