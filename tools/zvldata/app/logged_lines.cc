/*
 * Copies what is written to a stream into a log, one record a line. Characters arrive one at a
 * time through overflow() or in blocks through xsputn(), and both hand them to Take() before
 * passing them on. Take() gathers them in line_ until a newline; EndLine() then escapes, shortens
 * and logs the line, and resets line_ and cut_ for the next.
 */
#include "zvldata/app/logged_lines.h"

namespace zvldata {

zvl::LogLevel LevelOf(std::string_view line) {
  return line.find("warning: ") != std::string_view::npos ? zvl::LogLevel::Warning
                                                          : zvl::LogLevel::Error;
}

LoggedLines::~LoggedLines() {
  if (!line_.empty() || cut_) EndLine();
}

// A standard error that fails (closed, a full disk) never stops the lines
// that follow from reaching the log: each is taken whatever `to_` did.
LoggedLines::int_type LoggedLines::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  Take(std::string_view(&byte, 1));
  to_.put(byte);
  return c;
}

std::streamsize LoggedLines::xsputn(const char* s, std::streamsize n) {
  Take(std::string_view(s, static_cast<size_t>(n)));
  to_.write(s, n);
  return n;
}

int LoggedLines::sync() {
  to_.flush();
  return 0;
}

void LoggedLines::Take(std::string_view bytes) {
  for (;;) {
    const size_t nl = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, nl);
    // Cannot wrap below zero: no more than the room left is ever appended to line_.
    const size_t room = kMaxLoggedLine - line_.size();
    if (piece.size() > room) cut_ = true;
    line_.append(piece.substr(0, room));
    if (nl == std::string_view::npos) return;
    EndLine();
    bytes.remove_prefix(nl + 1);
  }
}

void LoggedLines::EndLine() {
  std::string text = zvl::LogSafe(line_);
  if (text.size() > kMaxLoggedLine) {
    // Never half of a \xNN.
    const size_t escape = text.rfind('\\', kMaxLoggedLine - 1);
    // A four-byte escape starting at 996 ends exactly at 1000 and stays; one at 997 would end at
    // 1001, so the text is cut to 997.
    text.resize(escape != std::string::npos && escape + 4 > kMaxLoggedLine ? escape
                                                                           : kMaxLoggedLine);
    cut_ = true;
  }
  if (cut_) text += "...";
  log_.Line(LevelOf(line_), text);
  line_.clear();
  cut_ = false;
}

}  // namespace zvldata
