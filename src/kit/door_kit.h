#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/caller_info.h"
#include "kit/channel.h"
#include "kit/clock.h"
#include "kit/key_decoder.h"
#include "kit/sysop_log.h"

namespace zvl {

// Exit statuses handed back to the BBS.
enum ExitStatus : int {
  kExitGoodBye = 0,
  kExitBadInvocation = 1,
  kExitFatalError = 2,
  kExitCallerGone = 3,
  kExitTimeUp = 4,
};

// Thrown by the kit's hand-back and caught only by RunDoor at the top of the
// program: the one way a run ends, so tests can run a door to its end.
struct KitHandBack {
  int status;
};

// The door kit: the door's only way to the caller. The door exchanges every
// value through the public shared variables below and calls the Kit*
// operations, which take no arguments (except KitDelay).
class DoorKit {
 public:
  DoorKit(Channel& channel, Clock& clock, CallerInfo caller);

  // --- shared variables -------------------------------------------------
  std::string outText;   // text to send; every show empties it
  int textColor = 7;     // colour number 1 to 7
  int centreNext = 0;    // 1: centre the next show on an 80-column line
  int alertNext = 0;     // 1: attention signal (BEL) with the next show
  int attrFlag = 0;      // set by the door before "Press (Y) or (N)"
  int colorOn = 1;       // 1 colour, 0 plain text
  std::string userName;  // the name the caller is addressed by
  std::string callerName1, callerName2, userName2;
  std::string sysopFirstName, sysopLastName;
  // Whole minutes left, refreshed at every poll and at the end of every
  // wait, so a screen drawn after a long wait shows what is left then; a
  // started minute counts as a whole one, so the first screen shows the
  // drop file's minutes.
  int minutesLeft = 0;
  std::string choiceText;  // last key (an escape sequence is one key)
  std::string typedText;   // text typed at a line prompt
  int kitReady = 0;        // 1 while text can reach the caller
  int16_t kitErrorCode = 0;
  int16_t kitRetryCount = 0;
  std::string doorTitle, doorShortName, doorVersion;
  int kitStartFlag = 0;

  // --- operations -------------------------------------------------------
  // Fills the caller's variables and starts the session's time limit. When
  // the caller's character set is to be asked for, asks the terminal first
  // (at most half a second; keys typed meanwhile are kept).
  void KitOpenDoor();
  void KitClearScreen();
  // Sends outText in textColor, centred when centreNext is 1; no line end.
  void KitShow();
  // As KitShow, then CR LF.
  void KitShowLine();
  // Sends outText unchanged in textColor, never centred, no line end.
  void KitShowInline();
  // Waits for any key (type-ahead counts); the kit's own prompt is erased
  // afterwards. Also returns after a long silence so no node is held.
  void KitPause();
  // Returns at once with the waiting key in choiceText, or waits for one
  // (returning as soon as one comes) until the next thing falls due (see
  // WakeBy; a quarter second when the door named nothing) and leaves
  // choiceText empty when none did.
  void KitGetChoice();
  // As KitGetChoice; printable keys are echoed and appended to typedText,
  // Backspace takes one off; Enter comes back as "\r" and is not appended.
  void KitGetLine();
  // Waits `seconds` while keeping an eye on the line.
  void KitDelay(double seconds);
  // Hands the caller back to the BBS; never returns. The status is 0, or 2
  // when the door left a fatal error for the kit (kitRetryCount -1 and the
  // failure's code in kitErrorCode).
  [[noreturn]] void KitReturnToBbs();

  // --- for the launcher and the door's own plumbing ---------------------
  // Ends the run with `status` (caller gone, time up, fatal end).
  [[noreturn]] void EndRun(int status);
  // Sends what is queued for the caller as far as the caller takes it now;
  // the rest goes out while the kit waits. The door calls it after a notice
  // shown before a long step, so the notice is on the screen meanwhile.
  void Flush();
  // When the door's next timed check falls due (the idle timer's next
  // signal or time-out, on this clock): a wait for a key at KitGetChoice or
  // KitGetLine ends then at the latest, and otherwise sleeps until a key,
  // the time limit or a held-back escape sequence is due.
  void WakeBy(double when) { wakeBy_ = when; }
  Clock& clock() { return clock_; }
  int exitStatus() const { return exitStatus_; }
  bool utf8() const { return caller_.utf8; }  // the character set in use
  // The sysop's diagnostics; lines about the visit name this caller.
  SysopLog& sysopLog() { return log_; }
  // How long the time-up message stays before the caller goes back: a BBS
  // redraws its menu at once, and nobody could read it otherwise.
  static constexpr double kTimeUpHold = 3;
  // KitPause gives up after this many seconds without a key, so a caller who
  // walked away never holds the node.
  double pauseLimit = 300;
  // Most output the kit keeps queued, about a screen's worth (80 x 25 in
  // UTF-8 with colour changes): beyond it the kit waits for the caller to
  // take some before it goes on, so a caller who types ahead but does not
  // read never makes the door's memory grow.
  static constexpr size_t kMaxQueued = 8192;

 private:
  void Send(std::string_view text, bool centre);
  void Emit(std::string_view cp437);  // translated, colour already handled
  void SetColor();
  // Reads into the decoder, returning early once fewer than `room` bytes
  // are unsent (0: only on input or at `maxWait`); false: caller gone.
  bool Poll(double maxWait, size_t room = 0);
  // How long a wait for a key may sleep: until the time limit, a held-back
  // escape sequence or `due`, whichever comes first.
  double PollWait(double due) const;
  void CheckTime();
  void AskCharset();
  void KeepQueueShort();  // waits for room once a screen's worth is queued
  void TellDropped();     // logs dropped type-ahead, once a visit
  std::string GoneLine() const;
  [[noreturn]] void TimeUp();
  [[noreturn]] void HoldTimeUp();
  bool TakeKey(std::string& key);

  Channel& channel_;
  Clock& clock_;
  CallerInfo caller_;
  SysopLog log_;
  KeyDecoder decoder_;
  std::string out_;     // bytes waiting to be written
  std::string in_;      // raw bytes read, not yet decoded
  int sentColor_ = -1;  // colour the terminal has now; -1 unknown or reset
  int sentColorOn_ = -1;
  double deadline_ = 0;
  double wakeBy_ = 0;  // see WakeBy; in the past: not set for this wait
  int exitStatus_ = 0;
  bool gone_ = false;
  bool timeUp_ = false;       // the time-up message is on its way
  bool toldDropped_ = false;  // type-ahead dropped: told once a visit
};

}  // namespace zvl
