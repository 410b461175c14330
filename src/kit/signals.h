#pragma once

namespace zvl {

// SIGPIPE is ignored, so a write to a closed connection fails with EPIPE
// instead of killing the door. SIGHUP and SIGTERM (what a BBS sends when the
// caller drops or the door must end) and SIGINT/SIGQUIT set a flag that the
// channel reads; the handlers do not restart calls, so a wait in progress
// ends at once and the run ends well within a second.
void InstallDoorSignals();

// True once one of the ending signals arrived.
bool HangUpRequested();

// Readable once an ending signal arrived (-1 before InstallDoorSignals): a
// wait that polls it too cannot miss a signal that came just before it
// began, however long it means to sleep.
int HangUpFd();

// Forgets an ending signal (for tests that raise one).
void ClearHangUp();

}  // namespace zvl
