#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zvl::testing {

// An 80x25 terminal emulator (libvterm) that the door's bytes are fed to, so
// tests read what the caller would see. Rows and columns count from 1.
// By default it acts as a CP437 terminal (as BBS terminals do): bytes are
// drawn with their IBM PC pictures, so byte 3 shows as a heart.
class VtermScreen {
 public:
  explicit VtermScreen(bool cp437Terminal = true, int rows = 25, int cols = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal sent back since the last call: its answers to
  // queries such as the cursor position report (ESC [ 6 n).
  std::string TakeReplies();

  // The row's text as UTF-8, trailing blanks cut.
  std::string Row(int row) const;
  // `len` cells from (row, col), blanks kept.
  std::string Text(int row, int col, int len) const;
  // The door's colour number (1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
  // 6 yellow, 7 white) of the cell; 0 for the terminal's default colour.
  int Color(int row, int col) const;
  bool Bold(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  int Bells() const { return bells_; }
  // The window title the bytes set (OSC 0 or 2), empty when none did.
  const std::string& Title() const { return title_; }
  // Lines scrolled off the top, oldest first, trailing blanks cut.
  const std::vector<std::string>& Scrollback() const { return scrollback_; }
  // Scrollback followed by the visible rows, trailing empty rows dropped.
  std::vector<std::string> AllLines() const;
  // First visible row (1-based) whose text contains `needle`, 0 if none.
  int FindRow(std::string_view needle) const;
  // The whole screen, one row a line, for failure messages.
  std::string Dump() const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  static int OnBell(void* user);
  static int OnTermProp(int prop, const char* text, void* user);
  static void OnOutput(const char* bytes, size_t len, void* user);
  static int OnPushLine(int cols, const void* cells, void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  bool cp437_;
  int rows_, cols_;
  int bells_ = 0;
  std::vector<std::string> scrollback_;
  std::string replies_;
  std::string title_;
};

}  // namespace zvl::testing
