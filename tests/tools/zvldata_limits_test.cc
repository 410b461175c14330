// The sizes zvldata reads up to and refuses past: 64 MB of list or CSV,
// plain or unpacked, and how check counts an index far past a list's 5000.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/format/check.h"
#include "zvldata/nodelist/archive.h"

namespace zvldata {
namespace {

using testing::BuildFrom;
using testing::kFixtureCsv;
using zvl::testing::TempDir;

constexpr size_t k64Mb = size_t{64} << 20;

// A plain list, and a small packed file that unpacks to the size: one
// byte more is refused without reading or unpacking further.
TEST(SizeLimits, ListOfExactly64MbIsReadOneMoreByteRefused) {
  struct Form {
    const char* name;
    std::function<std::string(size_t)> make;
    const char* refusal;
  };
  std::vector<Form> forms = {{"NODELIST.122", [](size_t size) { return std::string(size, ';'); },
                              "larger than 64 MB, more than any nodelist or nodediff: refused"}};
#ifdef ZVL_HAVE_LIBARCHIVE
  forms.push_back({"NODELIST.Z22",
                   [](size_t size) {
                     return testing::MakeCompressed(std::string(size, ';'), ARCHIVE_FILTER_GZIP);
                   },
                   "data in the gzip file unpacks to more than 64 MB, more than any nodelist"});
#endif
  TempDir scratch;
  for (const Form& form : forms) {
    const std::string path = scratch.path() + "/" + form.name;
    for (const size_t size : {k64Mb, k64Mb + 1}) {
      SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(size) + " bytes");
      scratch.Write(form.name, form.make(size));
      std::string bytes, error;
      const bool read = ReadListFile(path, bytes, error);
      if (size == k64Mb) {
        EXPECT_TRUE(read) << error;
        EXPECT_EQ(bytes.size(), size);
      } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(error, path + ": " + form.refusal);
      }
    }
  }
}

// The CSV's first byte is no UTF-8, so a file the size limit lets through
// is refused for that at once, without decoding 64 MB of text.
TEST(SizeLimits, CsvOfExactly64MbIsReadOneMoreByteRefused) {
  for (const size_t size : {k64Mb, k64Mb + 1}) {
    SCOPED_TRACE(size);
    TempDir scratch;
    const std::string dir = scratch.path() + "/data";
    std::string err;
    EXPECT_EQ(BuildFrom(scratch, "\xFF" + std::string(size - 1, '\n'), dir, &err), 1);
    const std::string csv = scratch.path() + "/fixture.csv";
    EXPECT_EQ(err,
              size == k64Mb
                  ? csv + ":1:1: not valid UTF-8\nzvldata: nothing written to " + dir + "\n"
                  : "zvldata: " + csv + ": larger than 64 MB, more than any NODES.csv: refused\n");
    // The same from standard input.
    const auto ran = testing::RunZvldataProgram({.args = {"build", "-", dir}, .in = csv});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err,
              size == k64Mb
                  ? "stdin:1:1: not valid UTF-8\nzvldata: nothing written to " + dir + "\n"
                  : "zvldata: stdin: larger than 64 MB, more than any NODES.csv: refused\n");
    EXPECT_FALSE(std::filesystem::exists(dir));
  }
}

// An index the door counts past a list's 5000 entries, up to and past the
// 32767 its count holds: each an error that gives the count.
TEST(SizeLimits, IndexEntriesPastAList) {
  const struct {
    int entries;
    const char* error;  // empty: no count error
  } cases[] = {
      {5000, ""},
      {5001, "5001 entries; a list holds at most 5000 records"},
      {32767, "32767 entries; a list holds at most 5000 records"},
      {32768, "32768 entries; a list holds at most 5000 records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    TempDir scratch;
    const std::string dir = scratch.path() + "/data";
    ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
    std::string index;
    for (int k = 0; k < c.entries; ++k) index += "   " + std::to_string(k % 5 + 1);
    scratch.Write("data/HUB.HDX", index);
    const CheckResult result = CheckDirectory(Folder(dir));
    std::string errors;
    for (const Finding& f : result.findings) {
      if (f.severity == Severity::Error) errors += f.file + ": " + f.message + "\n";
    }
    EXPECT_EQ(errors, *c.error == '\0' ? "" : "HUB.HDX: " + std::string(c.error) + "\n");
    EXPECT_EQ(result.Sound(), *c.error == '\0');
  }
}

}  // namespace
}  // namespace zvldata
