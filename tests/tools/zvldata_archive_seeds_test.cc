// The nodelist fuzz target starts from a seed of every kind of packed
// list zvldata reads (libarchive's readers take the network's bytes, as
// root perhaps): each seed is what it says, and unpacks, through the real
// program, to the list inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/nodelist/archive.h"

namespace zvldata {
namespace {

TEST(ZvldataArchiveSeeds, EveryKindReadIsSeededAndEachSeedUnpacks) {
#ifndef ZVL_HAVE_LIBARCHIVE
  GTEST_SKIP() << "built without libarchive";
#endif
  std::set<std::string> kinds;
  for (const auto& entry :
       std::filesystem::directory_iterator(ZVL_SOURCE_DIR "/fuzz/corpus/nodelist")) {
    const std::string bytes = zvl::testing::ReadFileBytes(entry.path().string());
    std::string kind(ArchiveKind(bytes));
    if (kind.empty()) continue;
    // RAR 5 is a format of its own, with a reader of its own.
    if (kind == "RAR" && bytes[6] == '\x01') kind = "RAR 5";
    kinds.insert(kind);
    SCOPED_TRACE(entry.path().filename().string() + ", " + kind);
    const testing::ProgramRan ran =
        testing::RunZvldataProgram({{"import", "--csv", entry.path().string()}});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The list fuzz/make_archive_seeds.py packs.
    if (entry.path().filename().string().starts_with("packed_")) {
      EXPECT_NE(ran.out.find("TX,Turkey,20/0,20/1,Copper Lantern,-Unpublished-,2400,Bob\n"),
                std::string::npos)
          << ran.out;
    }
  }
  EXPECT_EQ(kinds,
            (std::set<std::string>{"7-Zip", "LHA", "RAR", "RAR 5", "ZIP", "bzip2", "gzip", "xz"}));
}

}  // namespace
}  // namespace zvldata
