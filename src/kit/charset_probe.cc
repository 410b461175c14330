#include "kit/charset_probe.h"

#include "kit/cursor_report.h"
#include "kit/key_decoder.h"

namespace zvl {

CharsetAnswer ProbeCharset(Channel& channel, Clock& clock) {
  CharsetAnswer answer;
  // Both questions in one write, so the answers need one round trip.
  if (!channel.Write("\x1b[6n\xC3\xA9\x1b[6n")) {
    answer.gone = true;
    return answer;
  }
  CursorReportReader reader;
  const double end = clock.Now() + kCharsetProbeWait;
  while (reader.reports().size() < 2) {
    const double left = end - clock.Now();
    if (left <= 0) break;
    std::string got;
    if (!channel.Read(left, got)) {
      answer.gone = true;
      return answer;
    }
    // Keys typed meanwhile are type-ahead, bounded as the decoder's is: a
    // flood stops being looked at (the decoder drops the excess and says so).
    if (reader.typed().size() <= KeyDecoder::kMaxTypeAhead) reader.Feed(got);
  }
  reader.Finish();
  answer.typed = reader.typed();

  size_t drawn = 2;  // a terminal that did not answer is taken as CP437
  const auto& reports = reader.reports();
  if (reports.size() >= 2 && reports[0].row == reports[1].row) {
    const int moved = reports[1].col - reports[0].col;
    if (moved == 1 || moved == 2) {
      answer.answered = true;
      answer.utf8 = moved == 1;
      drawn = static_cast<size_t>(moved);
    }
  }
  std::string erase(drawn, '\b');
  erase.append(drawn, ' ');
  erase.append(drawn, '\b');
  if (!channel.Write(erase)) answer.gone = true;
  return answer;
}

}  // namespace zvl
