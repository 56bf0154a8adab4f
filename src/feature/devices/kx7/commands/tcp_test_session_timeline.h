#pragma once
// What the command editor sent and received while testing a TCP or Telnet
// command, oldest first, for the timeline under the Sent and Received panes.
#include <functional>

#include <QDateTime>
#include <QList>
#include <QString>

namespace brelo::kx7 {

enum class TcpTestEventKind { sent, received };

struct TcpTestTimelineEntry {
  QDateTime time;
  TcpTestEventKind kind = TcpTestEventKind::sent;
  QString text;           // already printable
  qint64 byteCount = 0;   // bytes written, or characters received

  // HH:MM:SS.
  QString formatTime() const;
};

class TcpTestSessionTimeline {
 public:
  using Clock = std::function<QDateTime()>;
  // `clock` stamps the entries (local time by default).
  explicit TcpTestSessionTimeline(Clock clock = {});

  void addSent(const QString& text, qint64 byteCount);
  void addReceived(const QString& text, qint64 byteCount);
  void clear() { m_entries.clear(); }

  const QList<TcpTestTimelineEntry>& entries() const { return m_entries; }
  bool isEmpty() const { return m_entries.isEmpty(); }
  // One line per entry: "[HH:MM:SS] → text (n bytes)".
  QString formatForDisplay() const;

 private:
  void add(TcpTestEventKind kind, const QString& text, qint64 byteCount);
  Clock m_clock;
  QList<TcpTestTimelineEntry> m_entries;
};

}  // namespace brelo::kx7
