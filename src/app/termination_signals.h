#pragma once
// SIGTERM (a session's logout, `kill`) and SIGHUP end the application the way
// closing its window does: the window's own stores, the pages' logouts and
// record writes, the held shutdown waits. The signal only writes a byte to a
// pipe; the event loop reads it and asks the window to close. A second
// signal while that close runs ends the process at once.
#include <functional>

namespace brelo {

class TerminationSignals {
 public:
  // Catches the signals from now on, before anything else of the process
  // exists (no event loop is needed): one that comes while start-up runs is
  // kept and answered once install() listens. False when that failed.
  static bool catchEarly();
  // Installs the handlers once; `onSignal` runs on the event loop with the
  // signal's number. A later call replaces what runs.
  static bool install(std::function<void(int signal)> onSignal);
  // The application's answer: close the window that AppShell names (as its
  // close button does) and leave the event loop.
  static void closeApplication(int signal);
};

}  // namespace brelo
