// Arbitrary bytes as a nodelist and as a nodediff: the reader never
// crashes, every import it accepts is CSV that build takes without a
// problem and without a control byte, the character conversion makes no
// control byte of its own, and a diff it applies gives only lines of the
// list or the diff.
//
// Input: [selection byte][split, 2 bytes][nodelist, up to the split]
// [nodediff: the rest]. The selection byte also picks the character set and
// a North American zone. The whole input also goes to the archive reader,
// whose seeds hold a small list in each packed form zvldata reads (ZIP,
// RAR 4 and 5, 7-Zip, LHA, gzip, bzip2, xz, a tar in gzip), made by
// fuzz/make_archive_seeds.py.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/text.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/charset.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Import(std::string_view list, uint8_t select) {
  const std::vector<std::string_view> lines = zvldata::SplitListLines(list);
  zvldata::IsNodediff(lines);
  if (!lines.empty()) {
    zvldata::StatedCrc(lines[0]);
    zvldata::ListCrc(lines);
  }
  zvldata::Selection selection;
  selection.includeDown = (select & 1) != 0;
  if ((select & 2) != 0) selection.zones.push_back(select >> 4);
  if ((select & 4) != 0) selection.nets.push_back(select >> 3);
  zvldata::ReadRules rules;
  rules.charset = static_cast<zvldata::Charset>((select >> 3) & 3);
  if ((select & 8) != 0) rules.naZones.push_back(select >> 5);
  const zvldata::NodelistImport result = zvldata::ReadNodelist(lines, selection, rules);
  if (!result.problems.empty() || result.records > 5000) return;
  std::vector<zvldata::Node> nodes;
  std::vector<zvldata::Problem> problems;
  Check(zvldata::ReadNodes(result.csv, nodes, problems));
  Check(static_cast<int>(nodes.size()) == result.records);
  // What import writes straight from the list is what build makes of the
  // CSV that import --csv prints.
  Check(nodes == result.nodes);
  // Made alone, each is what both together made.
  Check(zvldata::ReadNodelist(lines, selection, rules, zvldata::Made::Csv).csv == result.csv);
  Check(zvldata::ReadNodelist(lines, selection, rules, zvldata::Made::Records).nodes == nodes);
  for (const zvldata::Node& node : nodes) {
    for (const std::string& value : node.values) {
      for (char c : value) Check(!zvldata::IsStoredControl(static_cast<unsigned char>(c)));
    }
  }
}

size_t Controls(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += zvldata::IsStoredControl(static_cast<unsigned char>(c)) ? 1 : 0;
  return n;
}

// Every reading keeps the bytes below 80 and turns the rest into letters.
void Convert(std::string_view text) {
  for (const zvldata::Charset charset : {zvldata::Charset::Auto, zvldata::Charset::Cp437,
                                         zvldata::Charset::Utf8, zvldata::Charset::Latin1}) {
    int replaced = 0;
    const std::string cp437 = zvldata::ListTextToCp437(text, charset, replaced);
    Check(cp437.size() <= text.size());
    Check(Controls(cp437) == Controls(text));
    Check(replaced >= 0 && static_cast<size_t>(replaced) <= text.size());
  }
}

void Diff(std::string_view list, std::string_view diff) {
  const std::vector<std::string_view> old = zvldata::SplitListLines(list);
  const std::vector<std::string_view> commands = zvldata::SplitListLines(diff);
  std::vector<std::string_view> result;
  std::string error;
  if (!zvldata::ApplyNodediff(old, commands, result, error)) return;
  Check(result.size() <= old.size() + commands.size());
  const char* lo[] = {list.data(), diff.data()};
  const char* hi[] = {list.data() + list.size(), diff.data() + diff.size()};
  for (std::string_view line : result) {
    const bool inside = (line.data() >= lo[0] && line.data() + line.size() <= hi[0]) ||
                        (line.data() >= lo[1] && line.data() + line.size() <= hi[1]);
    Check(inside);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  if (const std::string_view kind = zvldata::ArchiveKind(all); !kind.empty()) {
    std::string bytes, error;
    std::vector<std::string> notes;
    const bool unpacked = zvldata::UnpackArchive(kind, all, bytes, notes, error);
    // What reaches the sysop's terminal of an archive's member names is
    // printable ASCII, whatever the archive held.
    for (const std::string& note : notes) {
      for (char c : note) {
        if (c < 0x20 || c == 0x7F) std::abort();
      }
    }
    if (unpacked && bytes.size() > zvldata::kMaxListBytes) std::abort();
    return 0;
  }
  if (size < 3) return 0;
  const uint8_t select = data[0];
  const size_t split = std::min<size_t>(static_cast<size_t>(data[1]) << 8 | data[2], size - 3);
  const std::string_view rest = all.substr(3);
  Import(rest.substr(0, split), select);
  Import(rest, select);
  Convert(rest.substr(0, std::min<size_t>(rest.size(), 4096)));
  Diff(rest.substr(0, split), rest.substr(split));
  return 0;
}
