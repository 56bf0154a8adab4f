#include "services/sync_discovery_io.h"

#include <deque>
#include <memory>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUdpSocket>

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace {

QString decodeTrimmed(const QByteArray& bytes) {
  // Malformed sequences become replacement characters.
  return QString::fromUtf8(bytes).trimmed();
}

QString prefix() { return QString::fromLatin1(sync_discovery::kReceiveWord) + QLatin1Char('\t'); }

class Responder {
 public:
  Responder(const DiscoveryResponderOptions& options) : m_options(options) {}

  bool bind() {
    if (!m_socket.bind(m_options.bindAddress, m_options.port, QAbstractSocket::ReuseAddressHint)) return false;
    net::setBroadcastPermission(&m_socket, true);
    QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { handleReadyRead(); });
    return true;
  }
  QString errorString() const { return m_socket.errorString(); }
  void close() { m_socket.close(); }

  QString ip;
  int port = 0;

 private:
  bool takeReplyToken() {
    if (m_options.maxRepliesPerSecond <= 0) return true;
    if (!m_clock.isValid()) m_clock.start();
    const qint64 now = m_clock.elapsed();
    while (!m_sent.empty() && now - m_sent.front() >= 1000) m_sent.pop_front();
    if (int(m_sent.size()) >= m_options.maxRepliesPerSecond) return false;
    m_sent.push_back(now);
    return true;
  }

  void handleReadyRead() {
    while (m_socket.hasPendingDatagrams()) {
      const QNetworkDatagram d = m_socket.receiveDatagram(2048);
      if (!d.isValid()) continue;
      if (!isDiscoveryRequest(d.data()) || ip.isEmpty() || port <= 0) continue;
      if (!takeReplyToken()) continue;
      m_socket.writeDatagram(discoveryReplyDatagram(ip, port), d.senderAddress(), quint16(d.senderPort()));
      debugLog(QStringLiteral("Discovery: replied to %1:%2 with %3:%4")
                   .arg(d.senderAddress().toString(), QString::number(d.senderPort()), ip, QString::number(port)));
    }
  }

  DiscoveryResponderOptions m_options;
  QUdpSocket m_socket;
  QElapsedTimer m_clock;
  std::deque<qint64> m_sent;
};

struct ResponderState {
  std::unique_ptr<Responder> responder;
  QString ip;
  int port = 0;
};

ResponderState& responderState() {
  static ResponderState state;
  return state;
}

}  // namespace

QByteArray discoveryRequestDatagram() { return QByteArray(sync_discovery::kDiscoverWord) + '\n'; }

QByteArray discoveryReplyDatagram(const QString& ip, int port) {
  return (prefix() + ip + QLatin1Char('\t') + QString::number(port) + QLatin1Char('\n')).toUtf8();
}

bool isDiscoveryRequest(const QByteArray& datagram) {
  return decodeTrimmed(datagram) == QLatin1String(sync_discovery::kDiscoverWord);
}

std::optional<SyncRecipient> parseDiscoveryReply(const QByteArray& datagram, const QString& sourceAddress) {
  const QString text = decodeTrimmed(datagram);
  if (!text.startsWith(prefix())) return std::nullopt;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList fields = text.mid(prefix().size()).trimmed().split(blanks, Qt::SkipEmptyParts);
  if (fields.size() < 2) return std::nullopt;
  if (!net::checkIp(fields[0])) return std::nullopt;
  bool ok = false;
  const int port = fields[1].toInt(&ok);
  SyncRecipient r;
  r.host = fields[0];
  r.port = ok ? port : sync_discovery::kDefaultSyncPort;
  QHostAddress source(sourceAddress);
  bool v4 = false;
  const quint32 plain = source.toIPv4Address(&v4);  // unwraps ::ffff:a.b.c.d
  r.sourceAddress = v4 ? QHostAddress(plain).toString() : sourceAddress;
  r.sourceMismatch = r.sourceAddress != r.host;
  return r;
}

bool startDiscoveryResponder(const QString& ip, int port, DiscoveryResponderOptions options) {
  ResponderState& s = responderState();
  s.ip = ip;
  s.port = port;
  if (s.responder) {
    s.responder->ip = ip;
    s.responder->port = port;
    debugLog(
        QStringLiteral("Discovery responder already running; updated reply to %1:%2").arg(ip, QString::number(port)));
    return true;
  }
  auto responder = std::make_unique<Responder>(options);
  if (!responder->bind()) {
    debugLog(QStringLiteral("Discovery responder failed to start: ") + responder->errorString());
    s.ip.clear();
    s.port = 0;
    return false;
  }
  responder->ip = ip;
  responder->port = port;
  s.responder = std::move(responder);
  debugLog(QStringLiteral("Discovery responder listening on port %1").arg(options.port));
  return true;
}

void stopDiscoveryResponder() {
  ResponderState& s = responderState();
  if (s.responder) s.responder->close();
  s.responder.reset();
  s.ip.clear();
  s.port = 0;
  debugLog(QStringLiteral("Discovery responder stopped"));
}

bool discoveryResponderRunning() { return responderState().responder != nullptr; }

QString discoveryResponderReply() {
  const ResponderState& s = responderState();
  if (!s.responder) return {};
  return s.ip + QLatin1Char(':') + QString::number(s.port);
}

QCoro::Task<QList<SyncRecipient>> scanForRecipients(std::chrono::milliseconds duration, RecipientScanOptions options) {
  QList<SyncRecipient> found;
  QSet<QString> seen;
  auto socket = std::make_unique<QUdpSocket>();
  QUdpSocket* s = socket.get();
  if (!s->bind(options.bindAddress, 0, QAbstractSocket::ReuseAddressHint)) {
    debugLog(QStringLiteral("Discovery scan error: ") + s->errorString());
    co_return found;
  }
  net::setBroadcastPermission(s, true);
  const QByteArray request = discoveryRequestDatagram();
  if (s->writeDatagram(request, options.target, options.targetPort) != request.size()) {
    debugLog(QStringLiteral("Discovery scan error: ") + s->errorString());
    s->close();
    co_return found;
  }
  AsyncLatch over;
  PreciseTimer timer;
  timer.setSingleShot(true);
  bool full = false;
  auto drain = [&] {
    while (s->hasPendingDatagrams()) {
      const QNetworkDatagram d = s->receiveDatagram(2048);
      if (!d.isValid() || over.isOpen()) continue;
      std::optional<SyncRecipient> r = parseDiscoveryReply(d.data(), d.senderAddress().toString());
      if (!r || seen.contains(r->text())) continue;
      if (found.size() >= options.maxRecipients) {
        if (!full) debugLog(QStringLiteral("Discovery scan: more than %1 receivers answered; the rest are ignored").arg(found.size()));
        full = true;
        continue;
      }
      seen.insert(r->text());
      found << *r;
    }
  };
  const auto readConn = QObject::connect(s, &QIODevice::readyRead, &timer, drain);
  const auto timeConn = QObject::connect(&timer, &QTimer::timeout, &timer, [&] { over.open(); });
  timer.start(duration);
  drain();
  co_await over.wait();
  QObject::disconnect(readConn);
  QObject::disconnect(timeConn);
  s->close();
  co_return found;
}

}  // namespace brelo
