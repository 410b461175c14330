// The web page's files as the program carries them: made at build time
// from tools/zvldata/format/page/, and the index page filled in from them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"
#include "zvldata/format/html_assets.h"

namespace zvldata::testing {
namespace {

size_t Count(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A build that missed a change to one of the files would still pass every
// other test of the page.
TEST(HtmlAssets, TheProgramCarriesThePagesFilesByteForByte) {
  const struct {
    std::string_view file, carried;
  } cases[] = {
      {"index.html", kHtmlIndexTemplate},
      {"view.js", kHtmlScript},
      {"view.css", kHtmlStyle},
  };
  for (const auto& c : cases) {
    const std::string inTree = zvl::testing::ReadFileBytes(
        std::string(ZVL_SOURCE_DIR) + "/tools/zvldata/format/page/" + std::string(c.file));
    ASSERT_FALSE(inTree.empty()) << c.file;
    EXPECT_TRUE(c.carried == inTree) << c.file << ": " << c.carried.size() << " bytes carried, "
                                     << inTree.size() << " in the tree";
  }
}

TEST(HtmlAssets, EachPartGoesWhereTheTemplateMarksIt) {
  // The title in the page's <title>, its description and its heading; every
  // other part once.
  EXPECT_EQ(Count(kHtmlIndexTemplate, "{{title}}"), 3u);
  for (const char* mark : {"{{about}}", "{{nav}}", "{{lists}}", "{{bys}}", "{{caption}}",
                           "{{status}}", "{{table}}", "{{data}}", "{{script}}", "{{style}}"}) {
    EXPECT_EQ(Count(kHtmlIndexTemplate, mark), 1u) << mark;
  }
  EXPECT_EQ(Count(kHtmlIndexTemplate, "{{"), 13u);
  // A mark inside a part is its own text, not filled in.
  const std::string page =
      HtmlIndexPage({.titleHtml = "{{data}}", .tableHtml = "{{title}}", .dataJson = "{{table}}"});
  EXPECT_NE(page.find("<title>{{data}}</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<h1>{{data}}</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("type=\"application/json\">{{table}}</script>"), std::string::npos) << page;
  EXPECT_NE(page.find("</caption>{{title}}</table>"), std::string::npos) << page;
  EXPECT_EQ(Count(page, "{{"), 5u);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

}  // namespace
}  // namespace zvldata::testing
