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

TEST(HtmlAssets, TheTitleAndTheDataGoWhereTheTemplateMarksThem) {
  // The title in the page's <title> and its heading, the data once.
  EXPECT_EQ(Count(kHtmlIndexTemplate, "{{title}}"), 2u);
  EXPECT_EQ(Count(kHtmlIndexTemplate, "{{data}}"), 1u);
  EXPECT_EQ(Count(kHtmlIndexTemplate, "{{"), 3u);
  // A mark inside the title or the data is their own text, not filled in.
  const std::string page = HtmlIndexPage("{{data}}", "{{title}}");
  EXPECT_NE(page.find("<title>{{data}}</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<h1>{{data}}</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("type=\"application/json\">{{title}}</script>"), std::string::npos) << page;
  EXPECT_EQ(page.size(), kHtmlIndexTemplate.size() - 2 * 9 - 8 + 2 * 8 + 9);
  EXPECT_EQ(HtmlIndexPage("", "").size(), kHtmlIndexTemplate.size() - 2 * 9 - 8);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

}  // namespace
}  // namespace zvldata::testing
