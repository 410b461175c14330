// The stamp update leaves in DIR: written and read back as one, and read
// only within what a run writes, since whoever may write DIR may write it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zvldata/steps/stamp.h"

namespace zvldata {
namespace {

using zvl::testing::TempDir;

// A directory's data files and its stamp, written into `scratch`.
DataFiles WriteStamped(const TempDir& scratch, const Stamp& stamp) {
  DataFiles files = MakeDataFiles({});
  stamp.AddTo(files);
  for (const auto& [name, bytes] : files) scratch.Write(name, bytes);
  return files;
}

std::string StampText(const DataFiles& files) {
  for (const auto& [name, bytes] : files) {
    if (name == kStampName) return bytes;
  }
  return {};
}

TEST(Stamp, WrittenAndReadBackAsOne) {
  TempDir scratch;
  Stamp stamp;
  stamp.list = "NODELIST.358";
  stamp.kept = "NODELIST.358 2049 77 4096 1700000000000000000";
  ListImportOptions options;
  options.selection.zones = {1, 2};
  FolderFile file;
  file.file.name = "NODEDIFF.358";
  file.modified = 5;
  file.size = 6;
  file.device = 7;
  file.inode = 8;
  file.changed = 9;
  stamp.inputs = Stamp::InputsOf(options, {file}, true);
  EXPECT_EQ(stamp.inputs,
            "options zones=1,2 nets= down=0 crc=1 charset=0 na=\nfile NODEDIFF.358 7 8 6 5 9\n"
            "unsettled\n");
  WriteStamped(scratch, stamp);
  const std::optional<Stamp> read = Stamp::Read(Folder(scratch.path()));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->list, stamp.list);
  EXPECT_EQ(read->kept, stamp.kept);
  EXPECT_EQ(read->inputs, stamp.inputs);
}

// What a run never writes is no stamp: the next run reads NLDIR again.
TEST(Stamp, AnythingARunNeverWritesIsNoStamp) {
  TempDir scratch;
  Stamp stamp;
  stamp.list = "NODELIST.358";
  const std::string good = StampText(WriteStamped(scratch, stamp));
  ASSERT_TRUE(Stamp::Read(Folder(scratch.path())).has_value());
  scratch.Write("secret", "");
  const size_t data = good.find("\ndata ") + 1;
  const std::string firstData = good.substr(data, good.find('\n', data) - data + 1);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"another header", "zvldata update stamp 2" + good.substr(good.find('\n'))},
      {"a line of no kind", good + "what\n"},
      {"no data line", good.substr(0, data)},
      {"a data file named twice", good + firstData},
      {"a name not a data file's", good + "data secret 0 cbf29ce484222325\n"},
      {"a name out of DIR", good + "data ../" + scratch.path() + "/secret 0 cbf29ce484222325\n"},
      {"a size beyond any data file", good.substr(0, data) + "data STATE.DAT 99999999999 0\n"},
      {"a size that is not the file's", good.substr(0, data) + "data STATE.DAT 1 0\n"},
      {"more than 1 MB", good + std::string(size_t{1} << 20, '\n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Write(std::string(kStampName), c.text);
    EXPECT_FALSE(Stamp::Read(Folder(scratch.path())).has_value());
  }
}

}  // namespace
}  // namespace zvldata
