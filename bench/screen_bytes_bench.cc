// What two screens cost on the line against the text the caller reads.
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/bench_support.h"
#include "browse/record_screens.h"
#include "data/records.h"
#include "door/screens.h"

namespace zvl::bench {
namespace {

// Plays two screens into a scripted channel and sorts the captured bytes by what they do.
// MainMenuBytes and RecordScreenBytes each open a fresh door and drop its opening output, so only
// the screen itself is measured. Count walks those bytes once, and Print sets the total against
// the text alone and against the text plus the sequences that had to be sent.
struct ByteCount {
  size_t sent = 0;
  size_t text = 0;           // visible characters, blanks and line ends
  size_t colorNeeded = 0;    // colour sequences that change the colour
  size_t colorRepeated = 0;  // colour sequences that change nothing
  size_t control = 0;        // other sequences: clear screen, cursor home
};

// Splits what was sent into text, colour sequences (needed or not) and
// other control sequences.
ByteCount Count(std::string_view out) {
  ByteCount c;
  c.sent = out.size();
  // -1 is the default colour, so a reset sent before any colour counts as repeated.
  int fg = -1;
  bool bold = false;
  for (size_t i = 0; i < out.size();) {
    if (out[i] != '\x1b' || i + 1 >= out.size() || out[i + 1] != '[') {
      if (out[i] != '\a') ++c.text;
      ++i;
      continue;
    }
    size_t end = i + 2;
    while (end < out.size() && !(out[end] >= '@' && out[end] <= '~')) ++end;
    const size_t len = end + 1 - i;
    if (end >= out.size() || out[end] != 'm') {
      c.control += len;
      i = end + 1;
      continue;
    }
    int newFg = fg;
    bool newBold = bold;
    std::string_view params = out.substr(i + 2, end - i - 2);
    // ESC[m without a number is a reset, like ESC[0m.
    if (params.empty()) params = "0";
    while (!params.empty()) {
      const size_t semi = params.find(';');
      const int p = std::stoi(std::string(params.substr(0, semi)));
      if (p == 0) {
        newFg = -1;
        newBold = false;
      } else if (p == 1) {
        newBold = true;
      } else if (p >= 30 && p <= 37) {
        newFg = p;
      }
      params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    }
    // Compared only after the whole sequence: at the start ESC[1;33m adds 7 to colorNeeded, and
    // the same again adds 7 to colorRepeated.
    if (newFg != fg || newBold != bold) {
      c.colorNeeded += len;
    } else {
      c.colorRepeated += len;
    }
    fg = newFg;
    bold = newBold;
    i = end + 1;
  }
  return c;
}

void Print(const char* what, const ByteCount& c) {
  const size_t least = c.text + c.colorNeeded + c.control;
  std::printf(
      "  %-14s %5zu bytes sent; text %zu, colour changes %zu, screen control %zu, "
      "repeated colour %zu\n"
      "  %-14s %5.2fx the text with colour only where it changes, %5.2fx the text alone\n",
      what, c.sent, c.text, c.colorNeeded, c.control, c.colorRepeated, "",
      static_cast<double>(c.sent) / static_cast<double>(least),
      static_cast<double>(c.sent) / static_cast<double>(c.text));
}

std::string MainMenuBytes() {
  TempDir dir;
  BenchDoor d(dir.path());
  // Flush first, so opening bytes still held by the kit are cleared too.
  d.kit->Flush();
  d.channel.ClearOutput();
  d.channel.HangUpAtEnd();
  // No keys are scripted, so the hang-up ends the menu with KitHandBack; the output up to then is
  // the result.
  try {
    MainMenu(*d.door);
  } catch (const KitHandBack&) {
  }
  return d.channel.output();
}

std::string RecordScreenBytes() {
  TempDir dir;
  BenchDoor d(dir.path());
  d.kit->Flush();
  d.channel.ClearOutput();
  const std::string bytes = StateFileBytes(1);
  ShowStateRecord(*d.door, DecodeStateRecord(bytes));
  // Without this, bytes still held by the kit would be missing from the count.
  d.kit->Flush();
  return d.channel.output();
}

}  // namespace

void ReportScreenBytes() {
  std::printf("Bytes on the line against the visible text:\n");
  Print("main menu", Count(MainMenuBytes()));
  Print("record screen", Count(RecordScreenBytes()));
}

}  // namespace zvl::bench
