// The README and the chapters in doc/ link to each other by file and
// heading; a moved or renamed section must not leave a link that leads
// nowhere.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zvl {
namespace {

namespace fs = std::filesystem;
// Checks the links in README.md and the .md files of doc/: the test takes the link targets out of
// each line, and a target's file must exist and its fragment must be among that file's anchors.
// Lines feeds both the link search and Anchors, which passes each heading outside a code fence to
// Anchor. Targets that start with http are passed over.
const fs::path kTop = ZVL_SOURCE_DIR;

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The anchor a Markdown renderer gives a heading: lower case, punctuation
// dropped, blanks as hyphens.
std::string Anchor(std::string heading) {
  std::string out;
  for (const char c : heading.substr(heading.find_first_not_of('#'))) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes of 0x80 and up are kept, so a letter written in UTF-8 stays whole; isalnum needs the
    // unsigned value, since a negative char is undefined there.
    if (b >= 0x80 || std::isalnum(b) || c == '-' || c == '_') {
      out += static_cast<char>(std::tolower(b));
    } else if (c == ' ') {
      out += '-';
    }
  }
  // The blank after the # marks has become a hyphen by now: "## List By City" gives
  // "-list-by-city", cut to "list-by-city".
  return out.substr(out.find_first_not_of('-'));
}

std::set<std::string> Anchors(const fs::path& file) {
  std::set<std::string> anchors;
  bool fenced = false;
  for (const std::string& line : Lines(file)) {
    // A fence line flips the state, so a # line in a shell example is not taken for a heading.
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (!fenced && line.rfind("#", 0) == 0) anchors.insert(Anchor(line));
  }
  return anchors;
}

TEST(GuideLinks, EveryLinkLeadsToAFileAndHeading) {
  std::vector<fs::path> pages = {kTop / "README.md"};
  for (const auto& entry : fs::directory_iterator(kTop / "doc")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  ASSERT_GE(pages.size(), 5u) << "the chapters are missing from doc/";
  const std::regex link(R"(\]\(([^)\s]+)\))");
  for (const fs::path& page : pages) {
    int number = 0;
    for (const std::string& line : Lines(page)) {
      ++number;
      for (std::sregex_iterator m(line.begin(), line.end(), link), end; m != end; ++m) {
        const std::string target = (*m)[1];
        if (target.rfind("http", 0) == 0) continue;
        const auto hash = target.find('#');
        // "#usage" stays on the same page, "data.md#usage" is split at 7, and without a # the npos
        // length keeps the whole target.
        const fs::path file = hash == 0 ? page : page.parent_path() / target.substr(0, hash);
        const std::string where = page.filename().string() + ":" + std::to_string(number);
        ASSERT_TRUE(fs::exists(file)) << where << ": " << target << " is not a file";
        if (hash != std::string::npos) {
          EXPECT_EQ(Anchors(file).count(target.substr(hash + 1)), 1u)
              << where << ": " << target << " names no heading";
        }
      }
    }
  }
}

}  // namespace
}  // namespace zvl
