// Arbitrary bytes from the caller through the key decoder, the cursor report
// reader and the character-set question, and the kit's line input: never a
// crash, keys are never longer than a sequence cap, the report reader loses
// no byte however the input is cut, the question never waits past its limit,
// and typedText only ever holds printable bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/charset_probe.h"
#include "kit/cursor_report.h"
#include "kit/door_kit.h"
#include "kit/key_decoder.h"
#include "kit/telnet.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The decoder alone, fed in uneven pieces.
  zvl::KeyDecoder decoder(utf8);
  double now = 0;
  std::string key;
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = 1 + (static_cast<unsigned char>(bytes[i]) % 7);
    decoder.Feed(std::string_view(bytes).substr(i, n), now);
    i += n;
    now += 0.1;
    while (decoder.Next(key, now)) {
      if (key.empty() || key.size() > zvl::KeyDecoder::kMaxSequence) __builtin_trap();
    }
  }
  while (decoder.Next(key, now + 10)) {
  }

  // Cursor reports: whole or in pieces, the same reports and typed bytes,
  // and every byte is either typed or part of a report.
  zvl::CursorReportReader whole, pieces;
  whole.Feed(bytes);
  whole.Finish();
  for (size_t i = 0; i < bytes.size(); i += 2) pieces.Feed(std::string_view(bytes).substr(i, 2));
  pieces.Finish();
  if (whole.typed() != pieces.typed() || whole.reports().size() != pieces.reports().size()) {
    __builtin_trap();
  }
  // A report is ESC [ row ; col R with one to kMaxDigits digits in each.
  const size_t reports = whole.reports().size();
  const size_t rest = bytes.size() - whole.typed().size();
  if (whole.typed().size() > bytes.size() || rest < 6 * reports ||
      rest > (4 + 2 * zvl::CursorReportReader::kMaxDigits) * reports) {
    __builtin_trap();
  }
  for (const auto& r : whole.reports()) {
    if (r.row < 1 || r.col < 1 || r.row > 9999 || r.col > 9999) __builtin_trap();
  }

  // The character-set question answered by these bytes, a few at a time.
  {
    zvl::testing::FakeClock clock;
    zvl::testing::ScriptedChannel channel(clock);
    for (size_t i = 0; i < bytes.size(); i += 3) {
      channel.After(0.02 * static_cast<double>(bytes[i] & 0x1F),
                    std::string_view(bytes).substr(i, 3));
    }
    const double start = clock.Now();
    const zvl::CharsetAnswer answer = zvl::ProbeCharset(channel, clock);
    if (clock.Now() - start > zvl::kCharsetProbeWait + 1e-9) __builtin_trap();
    if (answer.typed.size() > bytes.size()) __builtin_trap();
  }

  // The telnet layer: data never carries a command, 255s come back whole.
  zvl::TelnetReader telnet;
  std::string clean;
  for (size_t i = 0; i < bytes.size(); i += 3)
    telnet.Feed(std::string_view(bytes).substr(i, 3), clean);
  zvl::TelnetReader again;
  std::string back;
  again.Feed(zvl::TelnetEscape(clean), back);
  if (back != clean) __builtin_trap();

  // The kit's line input over a scripted caller who hangs up at the end.
  zvl::testing::FakeClock clock;
  zvl::testing::ScriptedChannel channel(clock);
  for (size_t i = 0; i < bytes.size(); i += 5) {
    channel.After(0.01 * static_cast<double>(bytes[i] & 0x3F),
                  std::string_view(bytes).substr(i, 5));
  }
  channel.HangUpAtEnd();
  zvl::CallerInfo caller;
  caller.utf8 = utf8;
  zvl::DoorKit kit(channel, clock, caller);
  kit.KitOpenDoor();
  try {
    for (int polls = 0; polls < 100000; ++polls) {
      kit.KitGetLine();
      for (char c : kit.typedText) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) __builtin_trap();
      }
      if (kit.typedText.size() > 64) kit.typedText.clear();
    }
  } catch (const zvl::KitHandBack&) {
  }
  return 0;
}
