/*
 * Turns the text of a NODES.csv into nodes whose values already have the padded CP437 form of the
 * record files, or refuses it with problems that carry their place in the text. ReadNodes has the
 * CSV split into cells, maps the header's names to fields, then passes each cell through TrimCell
 * and on to StoreCell or StoreInternet. A fault in the file's structure ends the reading at once,
 * while faults within rows are gathered so that one run reports them together. Shared node IDs and
 * trimmed blanks do not refuse the input; they go to the caller's notes.
 */
#include "zvldata/format/nodes.h"

#include <algorithm>
#include <map>
#include <optional>

#include "directory/fields.h"
#include "directory/records.h"
#include "kit/cp437.h"
#include "zvldata/base/text.h"
#include "zvldata/format/internet_text.h"

namespace zvldata {

using zvl::Field;
using zvl::FieldInfo;
using zvl::kFields;
using zvl::kMaxRecords;

namespace {

// What of a CSV is kept: the header, a row past a list's records (to say
// where they go past), a value past the columns a header may name (the
// fields and the internet column: to say where a row has too many), and
// more characters of a value than any field holds.
constexpr CsvLimits kKept = {.rows = static_cast<size_t>(kMaxRecords) + 2,
                             .cells = static_cast<size_t>(zvl::kFieldCount) + 2,
                             .chars = 256};

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t ch : text) zvl::AppendUtf8(out, ch);
  return out;
}

// Letter case and outer blanks do not matter in a header, quoted or not: " Hub_ID " reads as
// "hub_id". A character beyond ASCII becomes "?" instead of vanishing, so "cité" gives "cit?" and
// cannot match a name by losing a letter.
std::string HeaderName(const std::u32string& text) {
  std::string name;
  for (char32_t ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
    name += ch < 0x80 ? static_cast<char>(ch) : '?';
  }
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::optional<Field> FieldNamed(std::string_view name) {
  for (const FieldInfo& info : kFields) {
    if (info.column == name) return info.field;
  }
  return std::nullopt;
}

// Turns one cell into its stored bytes, or adds a problem.
bool StoreCell(const CsvCell& cell, const FieldInfo& info, std::string& stored,
               std::vector<Problem>& problems) {
  std::string bytes;
  // Stops at the first character that cannot be stored, so a cell adds at most one problem, placed
  // at that very character.
  for (size_t k = 0; k < cell.text.size(); ++k) {
    const char32_t ch = cell.text[k];
    const std::optional<unsigned char> b = StoredByte(ch);
    if (!b) {
      const std::string named = " (" + CodePointName(ch) + ")";
      std::string why = "\"" + Utf8({ch}) + "\"" + named + " has no CP437 form to store";
      // Tested first because a raw control character must not be echoed into the message; only its
      // code point name is given.
      if (ch < 0x20 || ch == 0x7F) {
        why = "a control character" + named + " has no CP437 form to store";
      } else if (const std::optional<unsigned char> control = ControlPictureByte(ch)) {
        why = "\"" + Utf8({ch}) + "\"" + named + " is the CP437 picture of " +
              ControlName(*control) + ", a control on the wire: it cannot be stored";
      }
      problems.push_back({cell.at[k], std::string(info.column) + ": " + why});
      return false;
    }
    bytes += static_cast<char>(*b);
  }
  // A value longer than was kept is named by its start and its length.
  const bool cut = cell.length > cell.text.size();
  // Each character gives one byte, so the byte count is also the character count the message
  // reports. For a cut value that count would be too small: with 300 characters, 256 are kept, and
  // the message must take 300 from cell.length.
  if (cut || static_cast<int>(bytes.size()) > info.width) {
    problems.push_back({cell.start, std::string(info.column) + ": \"" + Utf8(cell.text) +
                                        (cut ? "...\" is " : "\" is ") +
                                        std::to_string(cut ? cell.length : bytes.size()) +
                                        " characters; the field holds " +
                                        std::to_string(info.width)});
    return false;
  }
  stored = StoredValue(bytes, info.width);
  return true;
}

// The internet column's cell as an address: ASCII flags, every one read.
bool StoreInternet(const CsvCell& cell, zvl::InternetAddress& address,
                   std::vector<Problem>& problems) {
  std::string text;
  for (size_t k = 0; k < cell.text.size(); ++k) {
    const char32_t ch = cell.text[k];
    if (ch < 0x21 || ch > 0x7E) {
      problems.push_back({cell.at[k], std::string(kInternetColumn) + ": " + CodePointName(ch) +
                                          " has no place in an internet flag (ASCII only: "
                                          "punycode for other letters, no blanks)"});
      return false;
    }
    text += static_cast<char>(ch);
  }
  // An empty cell is valid and leaves the node's address as it was made: none.
  if (text.empty()) return true;
  // A list of this cell's own, so that the result does not depend on problems other cells have
  // already added.
  std::vector<std::string> why;
  address = ReadInternetFlags(SplitFlags(text), OtherFlags::kRefused, why);
  for (const std::string& w : why) {
    // The sentences carry no position within the text, so each is placed at the start of the cell.
    problems.push_back({cell.start, std::string(kInternetColumn) + ": " + w});
  }
  return why.empty();
}

// An unquoted value without the blanks around it (a spreadsheet or a hand
// edit leaves them after commas); a quoted one as written, so that what dump
// quotes comes back the same.
bool TrimCell(CsvCell& cell) {
  // One longer than was kept is too long for any field, blanks or not.
  if (cell.quoted || cell.length > cell.text.size()) return false;
  // The part to keep is [first, last). Only spaces count as blanks; a tab stays in the value.
  size_t first = 0, last = cell.text.size();
  while (first < last && cell.text[first] == ' ') ++first;
  while (last > first && cell.text[last - 1] == ' ') --last;
  if (first == 0 && last == cell.text.size()) return false;
  // An all-blank value has no character left to start at; it keeps its own.
  if (first < cell.at.size()) cell.start = cell.at[first];
  cell.text = cell.text.substr(first, last - first);
  cell.length = cell.text.size();
  // The tail goes before the head because `last` counts from the original start. For "  ab " first
  // is 2 and last is 4: the places from 4 on are erased, then the first two, and `at` again has
  // one place for each character of "ab".
  cell.at.erase(cell.at.begin() + static_cast<std::ptrdiff_t>(last), cell.at.end());
  cell.at.erase(cell.at.begin(), cell.at.begin() + static_cast<std::ptrdiff_t>(first));
  return true;
}

// The columns of NODES.csv, in the order dump writes them, between `gap`s.
std::string Columns(std::string_view gap) {
  std::string columns;
  for (const FieldInfo& info : kFields) {
    columns += (columns.empty() ? "" : std::string(gap)) + std::string(info.column);
  }
  return columns;
}

// Why a first row that names no column at all was probably written: with
// another separator, or with no header row.
std::string FirstRowHint(const CsvRow& header) {
  // A row without commas arrives as a single cell, so another separator can only show inside that
  // one.
  if (header.cellCount == 1) {
    const std::u32string& text = header.cells[0].text;
    if (text.find(U';') != std::u32string::npos) {
      return "the header row looks separated by \";\"; zvldata reads comma-separated "
             "values (save the file as CSV with commas)";
    }
    if (text.find(U'\t') != std::u32string::npos) {
      return "the header row looks separated by tabs; zvldata reads comma-separated "
             "values (save the file as CSV with commas)";
    }
  }
  return "line 1 names no column: is the header row missing? The first line names the "
         "columns, for example " +
         Columns(",");
}

}  // namespace

std::string StoredValue(std::string_view bytes, int width) {
  if (bytes.empty()) return std::string(static_cast<size_t>(width), 'z');
  // The copy ends at the width, so a longer value would be cut without notice; StoreCell checks
  // the length first. "abc" at width 5 becomes "abc" and two blanks, and a value of blanks alone
  // stays blanks, not "z".
  std::string out(static_cast<size_t>(width), ' ');
  bytes.copy(out.data(), out.size());
  return out;
}

bool IsOwnCoordinator(std::string_view storedNodeId, std::string_view storedHubId) {
  // For an all-blank ID, npos + 1 wraps to 0 and `id` is empty. Something must precede the "/0":
  // "250/0" passes, while "/0" and "250/10" do not.
  const std::string_view id = storedNodeId.substr(0, storedNodeId.find_last_not_of(' ') + 1);
  return storedNodeId == storedHubId && id.size() > 2 && id.substr(id.size() - 2) == "/0";
}

bool NamesNodesColumns(std::string_view line) {
  // A byte order mark left in place would become part of the first name and keep it from matching.
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  int named = 0;
  size_t start = 0;
  // `<=` lets an empty last cell after a trailing comma have its turn; the step past the end of
  // the line then ends the loop.
  while (start <= line.size()) {
    size_t end = line.find(',', start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view cell = line.substr(start, end - start);
    const size_t first = cell.find_first_not_of(" \"");
    cell = first == std::string_view::npos
               ? std::string_view()
               : cell.substr(first, cell.find_last_not_of(" \"") - first + 1);
    std::string name(cell);
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (FieldNamed(name)) ++named;
    start = end + 1;
  }
  return named >= 2;
}

bool ReadNodes(std::string_view csv, std::vector<Node>& nodes, std::vector<Problem>& problems,
               NodeNotes* notes) {
  NodeNotes ignored;
  // From here on notes can be written without a null test. They are reset on each call, so nothing
  // carries over from an earlier reading.
  if (notes == nullptr) notes = &ignored;
  *notes = NodeNotes{};
  std::vector<CsvRow> rows;
  size_t rowCount = 0;
  Problem problem;
  if (!ReadCsv(csv, rows, rowCount, problem, kKept)) {
    problems.push_back(problem);
    return false;
  }
  if (rows.empty()) {
    problems.push_back({{1, 1}, "no header row"});
    return false;
  }

  // The header: which field each column holds.
  const CsvRow& header = rows.front();
  // Looked at before the columns one by one, so that a file with another separator or no header
  // gets the hint instead of a complaint about one unknown column.
  bool namesAColumn = false;
  for (const CsvCell& cell : header.cells)
    namesAColumn |= FieldNamed(HeaderName(cell.text)).has_value();
  if (!namesAColumn) {
    problems.push_back({header.start, FirstRowHint(header)});
    return false;
  }
  // Each column's field; none for the internet column.
  std::vector<std::optional<Field>> columns;
  std::array<bool, zvl::kFieldCount> seen{};
  bool internetSeen = false;
  // Columns may come in any order. A header with more cells than kKept keeps still fails here: the
  // kept cells outnumber the names allowed, so one of them must be unknown or a repeat.
  for (const CsvCell& cell : header.cells) {
    const std::string name = HeaderName(cell.text);
    const std::optional<Field> field = FieldNamed(name);
    if (!field && name == kInternetColumn) {
      if (internetSeen) {
        problems.push_back({cell.start, "column \"" + name + "\" named twice"});
        return false;
      }
      internetSeen = true;
      columns.push_back(std::nullopt);
      continue;
    }
    if (!field) {
      problems.push_back({cell.start, "unknown column \"" + Utf8(cell.text) +
                                          "\"; the columns are " + Columns(", ") +
                                          ", and internet if you like"});
      return false;
    }
    if (seen[static_cast<int>(*field)]) {
      problems.push_back({cell.start, "column \"" + name + "\" named twice"});
      return false;
    }
    seen[static_cast<int>(*field)] = true;
    columns.push_back(*field);
  }
  // Past this check `columns` holds every field exactly once, plus at most one internet column;
  // the row loop relies on that.
  for (const FieldInfo& info : kFields) {
    if (!seen[static_cast<int>(info.field)]) {
      problems.push_back({header.start, "missing column \"" + std::string(info.column) + "\""});
      return false;
    }
  }

  const size_t dataRows = rowCount - 1;
  if (dataRows > static_cast<size_t>(kMaxRecords)) {
    // The header is row 0 and the last allowed record is row kMaxRecords, so this is the first row
    // too many, and the last one kKept keeps.
    problems.push_back({rows[kMaxRecords + 1].start, "more than " + std::to_string(kMaxRecords) +
                                                         " rows (" + std::to_string(dataRows) +
                                                         "); a list holds at most " +
                                                         std::to_string(kMaxRecords) + " records"});
    return false;
  }

  // Built aside, so that the caller's `nodes` stay untouched when the input is refused.
  std::vector<Node> read;
  read.reserve(dataRows);
  struct HoldersOfId {
    int firstLine = 0;
    int count = 0;
    bool coordinators = true;  // all of them their own hubs, N/0
  };
  std::map<std::string, HoldersOfId> holders;  // by stored node ID
  const std::string emptyId = StoredValue("", zvl::WidthOf(Field::NodeId));
  for (size_t r = 1; r < rows.size(); ++r) {
    CsvRow& row = rows[r];
    // The first surplus value is sure to be there to point at: kKept keeps one cell more than the
    // widest header allowed.
    if (row.cellCount != columns.size()) {
      const Position at =
          row.cellCount < columns.size() ? row.end : row.cells[columns.size()].start;
      problems.push_back({at, "row has " + std::to_string(row.cellCount) +
                                  " values; the header names " + std::to_string(columns.size())});
      continue;
    }
    Node node;
    bool good = true;
    for (size_t k = 0; k < columns.size(); ++k) {
      CsvCell& cell = row.cells[k];
      // Must come before the cell is stored, since it changes the cell in place. The count rises
      // only when something was trimmed, and `start` by then points past the leading blanks.
      if (TrimCell(cell) && notes->trimmed++ == 0) notes->firstTrimmed = cell.start;
      if (!columns[k]) {
        // The call stands left of `&& good` so that it still runs after an earlier cell failed,
        // and the row's other problems are found too.
        good = StoreInternet(cell, node.internet, problems) && good;
        continue;
      }
      const Field column = *columns[k];
      good = StoreCell(cell, zvl::InfoOf(column), node[static_cast<int>(column)], problems) && good;
    }
    if (!good) continue;
    const std::string& id = node[static_cast<int>(Field::NodeId)];
    // Nodes without an ID all store the same run of "z"; they are not duplicates of each other.
    if (id != emptyId) {
      const CsvCell& cell = row.cells[static_cast<size_t>(
          std::find(columns.begin(), columns.end(), Field::NodeId) - columns.begin())];
      HoldersOfId& h = holders[id];
      if (h.count++ == 0) h.firstLine = cell.start.line;
      h.coordinators = h.coordinators && IsOwnCoordinator(id, node[static_cast<int>(Field::HubId)]);
      // Three rows "250/0" that are their own hubs pass without a note, and a fourth gets one.
      // Once a row with another hub shares the ID, `coordinators` stays false, and that row and
      // each later one with the ID is noted.
      if (h.count > 1 && !(h.coordinators && h.count <= kCoordinatorsOfOneNumber)) {
        notes->duplicateIds.push_back({cell.start, "node_id: \"" + Utf8(cell.text) +
                                                       "\" is also the node ID on line " +
                                                       std::to_string(h.firstLine)});
      }
    }
    read.push_back(std::move(node));
  }
  // Anything in `problems` refuses the input, even an entry from before the call, so the caller
  // must pass it empty.
  if (!problems.empty()) return false;
  nodes = std::move(read);
  return true;
}

}  // namespace zvldata
