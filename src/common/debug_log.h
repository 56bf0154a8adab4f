#pragma once
// The application's one diagnostic log: plain text lines, no levels.
// Output to stderr is throttled (bursts of at most kBurstBytes per second, the
// rest queued, never dropped below the queue cap) so that a flood of lines from
// a chatty device cannot stall the UI thread. Tests read the recent lines.
#include <functional>

#include <QString>
#include <QStringList>

namespace brelo {

void debugLog(const QString& line);

class DebugLog {
 public:
  static constexpr qsizetype kBurstBytes = 12 * 1024;
  static constexpr qsizetype kQueueCap = 20000;
  static constexpr qsizetype kRecentCap = 4000;

  // Lines logged recently, oldest first (kept whatever the echo setting).
  static QStringList recent();
  static void clearRecent();
  // True when a recent line contains `part`.
  static bool contains(const QString& part);
  // Echo to stderr (on by default; the test runner turns it off unless
  // BRELO_TEST_LOG is set).
  static void setEcho(bool on);
  // An extra observer of every line (tests); nullptr removes it.
  static void setObserver(std::function<void(const QString&)> observer);
  // Writes out everything queued at once (on exit).
  static void flush();
};

}  // namespace brelo
