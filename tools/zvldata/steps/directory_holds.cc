#include "zvldata/steps/directory_holds.h"

#include "zvldata/base/open_folder.h"
#include "zvldata/format/layout.h"
#include "zvldata/format/records.h"

namespace zvldata {

bool DirectoryHolds(const std::string& dir, const std::vector<Node>& nodes) {
  const OpenFolder folder(dir);
  std::string there;
  auto holds = [&](std::string_view name, const std::string& wanted) {
    int error = 0;
    return folder.Read(name, there, error) && there == wanted;
  };
  for (const RecordLayout* layout : {&kStateLayout, &kHubLayout}) {
    std::string records;
    for (const Node& node : nodes) records += MakeRecord(node, *layout);
    if (!holds(layout->file, records)) return false;
  }
  for (const auto& [name, bytes] : MakeDataFiles(nodes)) {
    if (!holds(name, bytes)) return false;
  }
  return true;
}

}  // namespace zvldata
