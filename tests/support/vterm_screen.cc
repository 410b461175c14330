/*
 * Feeds bytes to a libvterm terminal and answers questions about the resulting screen. Feed drives
 * everything: while it parses, libvterm calls back into the static handlers, which find their
 * object through the user pointer and record bells, title, replies and lines scrolled off the top.
 * Rows and columns count from 1 here and from 0 in libvterm, so each query converts between them.
 */
#include "tests/support/vterm_screen.h"

extern "C" {
#include <vterm.h>
}

#include "kit/cp437.h"

namespace zvl::testing {
namespace {

std::string CellText(const VTermScreenCell& cell) {
  std::string out;
  // An empty cell counts as a space, so text further right keeps its column.
  if (cell.chars[0] == 0) return " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    zvl::AppendUtf8(out, cell.chars[i]);
  }
  return out;
}

void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// ANSI colour index 0..7 to the door's colour numbers.
constexpr int kDoorColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

int VtermScreen::OnTermProp(int prop, const char* text, void* user) {
  if (prop == VTERM_PROP_TITLE && text != nullptr) static_cast<VtermScreen*>(user)->title_ = text;
  return 1;
}

void VtermScreen::OnOutput(const char* bytes, size_t len, void* user) {
  static_cast<VtermScreen*>(user)->replies_.append(bytes, len);
}

std::string VtermScreen::TakeReplies() {
  std::string out;
  // Swapping empties the store, so each reply is handed out once.
  out.swap(replies_);
  return out;
}

int VtermScreen::OnPushLine(int cols, const void* cells, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const auto* c = static_cast<const VTermScreenCell*>(cells);
  std::string line;
  for (int i = 0; i < cols; ++i) line += CellText(c[i]);
  TrimRight(line);
  self->scrollback_.push_back(line);
  return 1;
}

VtermScreen::VtermScreen(bool cp437Terminal, int rows, int cols)
    : cp437_(cp437Terminal), rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  // UTF-8 input in both modes, because Feed converts CP437 before libvterm sees it.
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermScreen::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, so the table must outlive the constructor. Sharing it between
  // screens works because the object travels separately, as `this`.
  static VTermScreenCallbacks callbacks = {};
  callbacks.bell = &VtermScreen::OnBell;
  // The value is a union whose string member holds only for string properties, so it is read for
  // the title alone.
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return VtermScreen::OnTermProp(prop, prop == VTERM_PROP_TITLE ? value->string : nullptr, user);
  };
  callbacks.sb_pushline = [](int c, const VTermScreenCell* cells, void* user) {
    return VtermScreen::OnPushLine(c, cells, user);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

// This also frees the screen layer, so screen_ needs no call of its own.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  const std::string data = cp437_ ? zvl::Cp437ToUtf8(bytes) : std::string(bytes);
  vterm_input_write(vt_, data.data(), data.size());
}

std::string VtermScreen::Text(int row, int col, int len) const {
  std::string out;
  // Clipped at the right edge: on 80 columns, asking for 10 from column 78 gives 78 to 80.
  for (int c = col; c < col + len && c <= cols_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    out += CellText(cell);
  }
  return out;
}

std::string VtermScreen::Row(int row) const {
  std::string s = Text(row, 1, cols_);
  TrimRight(s);
  return s;
}

int VtermScreen::Color(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  // Default and RGB foregrounds give 0, the same answer as black.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return 0;
  // The mask folds bright colours onto their base: index 9 becomes 1, which maps to 4, just as
  // plain 1 does.
  return kDoorColor[cell.fg.indexed.idx & 7];
}

bool VtermScreen::Bold(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return cell.attrs.bold != 0;
}

int VtermScreen::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::vector<std::string> VtermScreen::AllLines() const {
  // Scrolled-off lines come first, oldest at the front, then the visible rows. Blank lines are
  // dropped only at the end, so gaps in between stay.
  std::vector<std::string> lines = scrollback_;
  for (int r = 1; r <= rows_; ++r) lines.push_back(Row(r));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

int VtermScreen::FindRow(std::string_view needle) const {
  for (int r = 1; r <= rows_; ++r) {
    // Rows are compared after trimming, so a needle ending in spaces does not match at the end of
    // a row's text.
    if (Row(r).find(needle) != std::string::npos) return r;
  }
  return 0;
}

std::string VtermScreen::Dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += Row(r);
    out += '\n';
  }
  return out;
}

}  // namespace zvl::testing
