#include "feature/devices/kx7/commands/tcp_test_session_timeline.h"

#include <QStringList>

namespace brelo::kx7 {

namespace {
constexpr char16_t kTimelineSentArrow = u'\u2192';
constexpr char16_t kTimelineReceivedArrow = u'\u2190';
}  // namespace

QString TcpTestTimelineEntry::formatTime() const { return time.toString(QStringLiteral("HH:mm:ss")); }

TcpTestSessionTimeline::TcpTestSessionTimeline(Clock clock) : m_clock(std::move(clock)) {
  if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
}

void TcpTestSessionTimeline::addSent(const QString& text, qint64 byteCount) {
  add(TcpTestEventKind::sent, text, byteCount);
}

void TcpTestSessionTimeline::addReceived(const QString& text, qint64 byteCount) {
  add(TcpTestEventKind::received, text, byteCount);
}

void TcpTestSessionTimeline::add(TcpTestEventKind kind, const QString& text, qint64 byteCount) {
  m_entries.append(TcpTestTimelineEntry{m_clock(), kind, text, byteCount});
}

QString TcpTestSessionTimeline::formatForDisplay() const {
  QStringList lines;
  lines.reserve(m_entries.size());
  for (const TcpTestTimelineEntry& e : m_entries) {
    const QChar arrow(e.kind == TcpTestEventKind::sent ? kTimelineSentArrow : kTimelineReceivedArrow);
    lines.append(QStringLiteral("[%1] %2 %3 (%4 bytes)")
                     .arg(e.formatTime(), QString(arrow), e.text, QString::number(e.byteCount)));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace brelo::kx7
