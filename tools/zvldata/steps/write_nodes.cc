/*
 * Makes the data files from the nodes and writes them to a folder, naming the folders created on
 * `out` even when the write then fails, and the failure on `err`.
 */
#include "zvldata/steps/write_nodes.h"

#include "zvldata/format/records.h"
#include "zvldata/store/write_files.h"

namespace zvldata {

bool WriteNodes(const std::vector<Node>& nodes, const std::string& dir, std::ostream& out,
                std::ostream& err) {
  std::string failure;
  std::vector<std::string> created;
  const bool written = WriteDataFiles(dir, MakeDataFiles(nodes), failure, &created);
  for (const std::string& folder : created) out << "zvldata: created " << folder << "\n";
  if (!written) err << "zvldata: " << failure << "; nothing changed in " << dir << "\n";
  return written;
}

}  // namespace zvldata
