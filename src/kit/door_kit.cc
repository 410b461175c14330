#include "kit/door_kit.h"

#include <algorithm>
#include <cmath>

#include "kit/charset_probe.h"
#include "kit/cp437.h"
#include "kit/outside_text.h"
#include "kit/signals.h"

namespace zvl {
namespace {

constexpr int kLineWidth = 80;
// Longest a wait for a key sleeps when the door named no time of its own
// (WakeBy): short, so a loop that checks something itself stays on time.
constexpr double kPollWait = 0.25;
// One wait while the last screen drains; the channel's stall limit is what
// bounds the whole.
constexpr double kDrainWait = 60;
constexpr std::string_view kPausePrompt = "[Press any key]";
constexpr std::string_view kTimeUp = "Your time is up. Returning you to the BBS.";

// ANSI foreground for each colour number 1..7.
constexpr char kAnsiDigit[8] = {'7', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

DoorKit::DoorKit(Channel& channel, Clock& clock, CallerInfo caller)
    : channel_(channel), clock_(clock), caller_(std::move(caller)), decoder_(caller_.utf8) {
  // The name is the drop file's: shown escaped and cut like any outside text.
  log_.SetVisit(OutsideText(caller_.userName), caller_.dropFile);
}

void DoorKit::KitOpenDoor() {
  userName = caller_.userName;
  callerName1 = caller_.callerName1;
  callerName2 = caller_.callerName2;
  sysopFirstName = caller_.sysopFirstName;
  sysopLastName = caller_.sysopLastName;
  colorOn = caller_.ansi ? 1 : 0;
  deadline_ = clock_.Now() + caller_.secondsLeft;
  minutesLeft = static_cast<int>(std::ceil(caller_.secondsLeft / 60.0));
  kitErrorCode = 0;
  kitRetryCount = 0;
  kitReady = 1;
  if (caller_.askCharset && caller_.ansi) AskCharset();
}

void DoorKit::AskCharset() {
  caller_.askCharset = false;  // once a session
  Flush();
  const CharsetAnswer answer = ProbeCharset(channel_, clock_);
  if (answer.gone) EndRun(kExitCallerGone);
  caller_.utf8 = answer.utf8;
  decoder_ = KeyDecoder(caller_.utf8);
  // What the caller typed while we asked is type-ahead like any other.
  if (!decoder_.Feed(answer.typed, clock_.Now())) TellDropped();
}

void DoorKit::Emit(std::string_view cp437) {
  if (caller_.utf8) {
    out_ += Cp437ToUtf8(cp437);
  } else {
    out_.append(cp437);
  }
  KeepQueueShort();
}

void DoorKit::KeepQueueShort() {
  if (gone_ || out_.size() + channel_.Unsent() < kMaxQueued) return;
  Flush();
  // The time-up hold only reads: its message is all that is left to send.
  if (timeUp_) return;
  while (channel_.Unsent() >= kMaxQueued) {
    // A caller who stopped reading still runs out of time on time; the
    // channel's stall limit ends the rest. The wait ends the moment the
    // caller has taken enough, so the screen goes on being drawn.
    if (clock_.Now() >= deadline_) TimeUp();
    if (!Poll(deadline_ - clock_.Now(), kMaxQueued)) EndRun(kExitCallerGone);
  }
}

void DoorKit::TellDropped() {
  if (toldDropped_) return;
  toldDropped_ = true;
  log_.Visit(LogLevel::Notice, "type-ahead over " + std::to_string(KeyDecoder::kMaxTypeAhead) +
                                   " bytes: the rest of what the caller sent was dropped");
}

void DoorKit::SetColor() {
  if (!caller_.ansi) return;
  if (colorOn != 1) {
    // One reset when colour goes off, then nothing.
    if (sentColor_ != -1 || sentColorOn_ != 0) out_ += "\x1b[0m";
    sentColor_ = -1;
    sentColorOn_ = 0;
    return;
  }
  const int color = (textColor >= 1 && textColor <= 7) ? textColor : 7;
  if (color == sentColor_) return;
  out_ += "\x1b[1;3";
  out_ += kAnsiDigit[color];
  out_ += 'm';
  sentColor_ = color;
  sentColorOn_ = 1;
}

void DoorKit::Send(std::string_view text, bool centre) {
  if (gone_) return;
  if (alertNext == 1) out_ += '\a';
  if (centre && text.size() < kLineWidth) {
    out_.append((kLineWidth - text.size()) / 2, ' ');
  }
  if (text.find_first_not_of(' ') != std::string_view::npos) SetColor();
  Emit(text);
}

void DoorKit::KitShow() {
  Send(outText, centreNext == 1);
  outText.clear();
  centreNext = 0;
  alertNext = 0;
}

void DoorKit::KitShowLine() {
  KitShow();
  if (!gone_) out_ += "\r\n";
}

void DoorKit::KitShowInline() {
  Send(outText, false);
  outText.clear();
  centreNext = 0;
  alertNext = 0;
}

void DoorKit::KitClearScreen() {
  if (gone_) return;
  out_ += caller_.ansi ? "\x1b[2J\x1b[H" : "\f";
}

void DoorKit::Flush() {
  if (gone_ || out_.empty()) return;
  if (!channel_.Write(out_)) {
    out_.clear();
    EndRun(kExitCallerGone);
  }
  out_.clear();
}

void DoorKit::CheckTime() {
  const double left = deadline_ - clock_.Now();
  if (left <= 0) TimeUp();
  minutesLeft = static_cast<int>(std::ceil(left / 60.0));
}

void DoorKit::TimeUp() {
  timeUp_ = true;
  minutesLeft = 0;
  out_ += "\r\n";
  textColor = 4;
  outText = kTimeUp;
  KitShowLine();
  HoldTimeUp();
}

void DoorKit::HoldTimeUp() {
  log_.Visit(LogLevel::Notice, "time limit reached, status 4");
  const double end = clock_.Now() + kTimeUpHold;
  for (;;) {
    const double left = end - clock_.Now();
    if (left <= 0) break;
    // Keys are read (so a hang-up shows) but never acted on.
    if (!Poll(left)) EndRun(kExitCallerGone);
  }
  EndRun(kExitTimeUp);
}

bool DoorKit::Poll(double maxWait, size_t room) {
  Flush();
  std::string got;
  if (!channel_.ReadUntilRoom(maxWait, room, got)) return false;
  if (!decoder_.Feed(got, clock_.Now())) TellDropped();
  // Every wait ends here: the next screen shows the minutes of the moment
  // it is drawn, not of the moment the wait began.
  const double left = deadline_ - clock_.Now();
  minutesLeft = left > 0 ? static_cast<int>(std::ceil(left / 60.0)) : 0;
  return true;
}

double DoorKit::PollWait(double due) const {
  // A held-back lone ESC becomes a key, and the time runs out, on time.
  const double now = clock_.Now();
  return std::max(0.0, std::min({due - now, decoder_.HeldUntil() - now, deadline_ - now}));
}

bool DoorKit::TakeKey(std::string& key) { return decoder_.Next(key, clock_.Now()); }

void DoorKit::KitGetChoice() {
  choiceText.clear();
  CheckTime();
  if (TakeKey(choiceText)) return;
  const double now = clock_.Now();
  if (!Poll(PollWait(wakeBy_ > now ? wakeBy_ : now + kPollWait))) EndRun(kExitCallerGone);
  TakeKey(choiceText);
}

void DoorKit::KitGetLine() {
  KitGetChoice();
  if (choiceText.empty()) return;
  const auto b = static_cast<unsigned char>(choiceText[0]);
  if (choiceText.size() == 1 && (b >= 32 && b != 127)) {
    typedText += choiceText;
    // Echo in the colour of the prompt.
    if (b != ' ') SetColor();
    Emit(choiceText);
  } else if (choiceText == "\b") {
    if (!typedText.empty()) {
      typedText.pop_back();
      out_ += "\b \b";
    }
  }
}

void DoorKit::KitPause() {
  // The prompt is the kit's own: it leaves outText, centreNext and
  // alertNext to the door's next show.
  if (!gone_) {
    SetColor();
    Emit(kPausePrompt);
  }
  // One fixed end, compared as it is waited for: a limit recomputed from
  // the start can round below the end, and the wait would then be 0 for ever.
  const double end = clock_.Now() + pauseLimit;
  std::string key;
  for (;;) {
    CheckTime();
    if (TakeKey(key)) break;
    // A caller who walked away must not hold the node for ever.
    if (clock_.Now() >= end) break;
    if (!Poll(PollWait(end))) EndRun(kExitCallerGone);
  }
  // Take the prompt off the screen again.
  if (!gone_) {
    out_.append(kPausePrompt.size(), '\b');
    out_.append(kPausePrompt.size(), ' ');
    out_.append(kPausePrompt.size(), '\b');
  }
}

void DoorKit::KitDelay(double seconds) {
  const double end = clock_.Now() + seconds;
  for (;;) {
    const double left = end - clock_.Now();
    if (left <= 0) return;
    CheckTime();
    // Bytes that arrive now wait in the decoder as type-ahead.
    if (!Poll(std::min(left, deadline_ - clock_.Now()))) EndRun(kExitCallerGone);
  }
}

std::string DoorKit::GoneLine() const {
  if (HangUpRequested()) return "caller gone (ended by a signal), status 3";
  if (const double stall = channel_.StalledFor(); stall > 0) {
    return "caller gone (took no output for " + std::to_string(static_cast<int>(std::ceil(stall))) +
           " seconds), status 3";
  }
  return "caller gone (connection closed), status 3";
}

void DoorKit::KitReturnToBbs() {
  const bool fatal = kitRetryCount == -1 && kitErrorCode > 1;
  EndRun(fatal ? kExitFatalError : kExitGoodBye);
}

void DoorKit::EndRun(int status) {
  if (status != kExitCallerGone) {
    Flush();
    // The last screen reaches the caller before the BBS takes over, within
    // the channel's stall limit; time up leaves at once, as it said.
    while (status != kExitTimeUp && !gone_ && channel_.Unsent() > 0) {
      if (!Poll(kDrainWait, 1)) EndRun(kExitCallerGone);
    }
  } else {
    if (!gone_) log_.Visit(LogLevel::Notice, GoneLine());
    gone_ = true;
    out_.clear();
  }
  kitReady = 0;
  exitStatus_ = status;
  throw KitHandBack{status};
}

}  // namespace zvl
