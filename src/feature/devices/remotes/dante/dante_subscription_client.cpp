#include "feature/devices/remotes/dante/dante_subscription_client.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::remotes::dante {

struct DanteSubscriptionClient::Inbox {
  QHostAddress target;
  QList<QByteArray> datagrams;
  qsizetype bytes = 0;
  bool capped = false;  // logged once per window
};

namespace {

void putU16(QByteArray& b, quint32 v) {
  b.append(static_cast<char>((v >> 8) & 0xFF));
  b.append(static_cast<char>(v & 0xFF));
}

const QByteArray kV44Prefix("\x00\x00\x00\x00\x00\x00\x08\x00\x20\x01", 10);

QString hexHead(const QByteArray& b) {
  QString s = QString::fromLatin1(b.left(48).toHex());
  if (b.size() > 48) s += QStringLiteral("\u2026");
  return s;
}

DanteArcFraming otherFraming(DanteArcFraming f) {
  return f == DanteArcFraming::wrap2830 ? DanteArcFraming::legacy27ff : DanteArcFraming::wrap2830;
}

void checkChannel(qint64 rxChannel) {
  if (rxChannel < 1 || rxChannel > kDanteMaxChannelId)
    throw DanteArgumentError(QStringLiteral("rxChannelId must be between 1 and %1").arg(kDanteMaxChannelId));
}

}  // namespace

QString DanteArcExchangeResult::debugHex() const {
  QString s = hexHead(request) + QStringLiteral(" \u2192 ");
  if (replies.isEmpty()) return s + QStringLiteral("no reply");
  s += hexHead(replies.first());
  if (replies.size() > 1) s += QStringLiteral(" (+%1)").arg(replies.size() - 1);
  return s;
}

DanteSubscriptionClient::DanteSubscriptionClient(QObject* parent) : QObject(parent) {}

DanteSubscriptionClient::~DanteSubscriptionClient() = default;

QByteArray DanteSubscriptionClient::frame(DanteArcFraming framing, quint16 sequence, const QByteArray& commandId,
                                          const QByteArray& body) {
  QByteArray out;
  const bool wrap = framing == DanteArcFraming::wrap2830;
  const int header = wrap ? 10 : 8;
  out.reserve(header + body.size());
  out.append(wrap ? '\x28' : '\x27');
  out.append(wrap ? '\x30' : '\xFF');
  putU16(out, static_cast<quint32>(body.size() + header));
  putU16(out, sequence);
  out.append(commandId);
  if (wrap) out.append(QByteArray(2, '\0'));
  out.append(body);
  return out;
}

QByteArray DanteSubscriptionClient::countBody() { return QByteArray(2, '\0'); }

QByteArray DanteSubscriptionClient::pageBody(int page) {
  QByteArray b("\x00\x00\x00\x01\x00", 5);
  b.append(static_cast<char>(page & 0xFF));
  b.append("\x10\x00\x00", 3);
  return b;
}

QByteArray DanteSubscriptionClient::makeBody(DanteProtocolVersion version, qint64 rxChannel,
                                             const QByteArray& txChannel, const QByteArray& txDevice) {
  QByteArray b;
  const auto c = static_cast<quint32>(txChannel.size());
  if (version == DanteProtocolVersion::v4_4_1_3) {
    b.append(kV44Prefix);
    putU16(b, static_cast<quint32>(rxChannel));
    b.append("\x00\x03\x01\x14", 4);
    putU16(b, 277 + c);
    b.append(QByteArray(248, '\0'));
  } else {
    b.append("\x10\x01", 2);
    putU16(b, static_cast<quint32>(rxChannel));
    b.append("\x01\x4C", 2);
    putU16(b, 333 + c);
    b.append(QByteArray(314, '\0'));
  }
  b.append(txChannel);
  b.append('\0');
  b.append(txDevice);
  b.append('\0');
  return b;
}

QByteArray DanteSubscriptionClient::clearBody(DanteProtocolVersion version, qint64 rxChannel) {
  QByteArray b;
  if (version == DanteProtocolVersion::v4_4_1_3) {
    b.append(kV44Prefix);
    putU16(b, static_cast<quint32>(rxChannel));
    b.append("\x00\x03\x00\x00\x00\x00", 6);
    b.append(QByteArray(248, '\0'));
  } else {
    b.append("\x10\x01", 2);
    putU16(b, static_cast<quint32>(rxChannel));
    b.append(QByteArray(318, '\0'));
  }
  return b;
}

QByteArray DanteSubscriptionClient::encodeName(const QString& field, const QString& name) {
  const QString t = name.trimmed();
  if (t.isEmpty()) throw DanteArgumentError(field + QStringLiteral(" must not be empty"));
  QByteArray out;
  out.reserve(t.size());
  for (QChar ch : t) {
    const char16_t u = ch.unicode();
    if (u < 0x20 || u > 0x7E) throw DanteArgumentError(field + QStringLiteral(" must be printable ASCII"));
    out.append(static_cast<char>(u));
  }
  // The name sits in a fixed-size record on the device.
  if (out.size() > kDanteMaxNameBytes)
    throw DanteArgumentError(field + QStringLiteral(" must be at most %1 characters").arg(kDanteMaxNameBytes));
  return out;
}

std::optional<int> DanteSubscriptionClient::parseRxChannelCount(const QList<QByteArray>& replies) {
  for (const QByteArray& r : replies) {
    if (r.size() < 16) continue;
    if (static_cast<quint8>(r[6]) != 0x10 || static_cast<quint8>(r[7]) != 0x00) continue;
    const int n = static_cast<quint8>(r[15]);
    if (n >= 1 && n <= 128) return n;
  }
  return std::nullopt;
}

bool DanteSubscriptionClient::repliesContainAscii(const QList<QByteArray>& replies, const QString& text) {
  const QByteArray needle = text.trimmed().toLower().toUtf8();
  if (needle.isEmpty()) return false;
  for (const QByteArray& reply : replies) {
    qsizetype i = 0;
    const qsizetype n = reply.size();
    while (i < n) {
      while (i < n && (static_cast<quint8>(reply[i]) < 0x20 || static_cast<quint8>(reply[i]) > 0x7E)) ++i;
      const qsizetype start = i;
      while (i < n && static_cast<quint8>(reply[i]) >= 0x20 && static_cast<quint8>(reply[i]) <= 0x7E) ++i;
      if (i - start >= 2 && reply.mid(start, i - start).toLower() == needle) return true;
    }
    QByteArray low = reply;
    for (char& ch : low)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (low.contains(needle)) return true;
  }
  return false;
}

DanteSubConfidence DanteSubscriptionClient::confidenceForMake(const std::optional<DanteArcExchangeResult>& query,
                                                              const QString& txChannel, const QString& txDevice,
                                                              const DanteArcExchangeResult& make) {
  QList<QByteArray> all = make.replies;
  if (query) all += query->replies;
  if (all.isEmpty()) return DanteSubConfidence::sent;
  if (repliesContainAscii(all, txDevice) && repliesContainAscii(all, txChannel)) return DanteSubConfidence::verified;
  return DanteSubConfidence::replied;
}

DanteSubConfidence DanteSubscriptionClient::confidenceForClear(const std::optional<QString>& oldTxChannel,
                                                               const std::optional<QString>& oldTxDevice,
                                                               const std::optional<DanteArcExchangeResult>& query,
                                                               const DanteArcExchangeResult& clear) {
  const QList<QByteArray> q = query ? query->replies : QList<QByteArray>();
  if (!q.isEmpty() && oldTxChannel && !oldTxChannel->isEmpty() && oldTxDevice && !oldTxDevice->isEmpty()) {
    if (repliesContainAscii(q, *oldTxDevice) && repliesContainAscii(q, *oldTxChannel))
      return DanteSubConfidence::mismatch;
    return DanteSubConfidence::verified;
  }
  if (!clear.replies.isEmpty() || !q.isEmpty()) return DanteSubConfidence::replied;
  return DanteSubConfidence::sent;
}

void DanteSubscriptionClient::ensureSocket() {
  if (m_socket) return;
  auto* socket = new QUdpSocket(this);
  if (!socket->bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    const QString error = socket->errorString();
    delete socket;
    throw RemoteError::socket(QStringLiteral("ARC socket bind failed: ") + error);
  }
  connect(socket, &QUdpSocket::readyRead, this, &DanteSubscriptionClient::handleReadyRead);
  m_socket = socket;
}

void DanteSubscriptionClient::dropSocket() {
  if (!m_socket) return;
  m_socket->disconnect(this);
  m_socket->close();
  m_socket->deleteLater();
  m_socket = nullptr;
}

void DanteSubscriptionClient::handleReadyRead() {
  if (!m_socket) return;
  // A bounded batch per event-loop turn: a flood (and UDP senders are easily
  // forged) must not keep the loop here for as long as it lasts.
  for (int n = 0; n < kDanteMaxDatagramsPerRead && m_socket->hasPendingDatagrams(); ++n) {
    const QNetworkDatagram d = m_socket->receiveDatagram();
    if (!m_inbox) continue;  // between exchanges: nobody asked
    // Only the device we asked, from its ARC port, answers.
    if (d.senderPort() != kDanteArcPort || !d.senderAddress().isEqual(m_inbox->target, QHostAddress::TolerantConversion))
      continue;
    const QByteArray data = d.data();
    Inbox& inbox = *m_inbox;
    if (inbox.datagrams.size() >= kDanteMaxRepliesPerExchange ||
        inbox.bytes + data.size() > kDanteMaxReplyBytesPerExchange) {
      if (!inbox.capped) debugLog(QStringLiteral("Dante: reply cap reached for %1, dropping the rest of the window")
                                      .arg(inbox.target.toString()));
      inbox.capped = true;
      continue;
    }
    inbox.bytes += data.size();
    inbox.datagrams.push_back(data);
  }
  if (m_socket->hasPendingDatagrams() && !m_readScheduled) {
    m_readScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
      m_readScheduled = false;
      handleReadyRead();
    }, Qt::QueuedConnection);
  }
}

QCoro::Task<DanteArcExchangeResult> DanteSubscriptionClient::exchangeLocked(QHostAddress device,
                                                                            DanteArcFraming framing,
                                                                            QByteArray commandId, QByteArray body,
                                                                            std::chrono::milliseconds wait) {
  if (m_closed) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  ensureSocket();
  DanteArcExchangeResult result;
  result.framing = framing;
  result.request = frame(framing, m_sequence, commandId, body);
  m_sequence = static_cast<quint16>(m_sequence + 1);
  auto inbox = std::make_shared<Inbox>();
  inbox->target = device;
  m_inbox = inbox;
  const qint64 sent = m_socket->writeDatagram(result.request, device, kDanteArcPort);
  if (sent != result.request.size()) {
    const QString error = m_socket->errorString();
    m_inbox.reset();
    dropSocket();
    throw RemoteError::socket(QStringLiteral("ARC send to %1 failed: %2").arg(device.toString(), error));
  }
  QPointer<DanteSubscriptionClient> self(this);
  co_await preciseSleep(wait);
  if (!self) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  if (m_inbox == inbox) m_inbox.reset();
  result.replies = inbox->datagrams;
  co_return result;
}

QCoro::Task<DanteArcExchangeResult> DanteSubscriptionClient::exchangeWithFallback(QHostAddress device,
                                                                                  QByteArray commandId,
                                                                                  QByteArray body,
                                                                                  std::chrono::milliseconds wait) {
  if (m_closed) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  QPointer<DanteSubscriptionClient> self(this);
  co_await m_serial.acquire();
  if (!self) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  AsyncSerialGuard turn(m_serial);
  const DanteArcFraming first = m_framing;
  DanteArcExchangeResult firstResult = co_await exchangeLocked(device, first, commandId, body, wait);
  if (!firstResult.replies.isEmpty()) co_return firstResult;
  const DanteArcFraming second = otherFraming(first);
  DanteArcExchangeResult secondResult = co_await exchangeLocked(device, second, commandId, body, wait);
  if (secondResult.replies.isEmpty()) co_return firstResult;
  m_framing = second;
  co_return secondResult;
}

QCoro::Task<DanteArcExchangeResult> DanteSubscriptionClient::queryChannelCount(QHostAddress device) {
  const QByteArray command("\x10\x00", 2);
  const QByteArray body = countBody();
  DanteArcExchangeResult r = co_await exchangeWithFallback(device, command, body, m_timings.countWait);
  co_return r;
}

QCoro::Task<DanteArcExchangeResult> DanteSubscriptionClient::queryRxStatus(QHostAddress device) {
  QPointer<DanteSubscriptionClient> self(this);
  DanteArcExchangeResult count = co_await queryChannelCount(device);
  if (!self) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  const std::optional<int> n = parseRxChannelCount(count.replies);
  int pages = n ? std::max(1, (*n + 15) / 16) : (count.replies.isEmpty() ? 1 : 2);
  pages = std::min(pages, 4);
  DanteArcExchangeResult combined;
  combined.replies = count.replies;
  combined.request = count.request;
  combined.framing = count.framing;
  const QByteArray command("\x30\x00", 2);
  for (int p = 0; p < pages; ++p) {
    const QByteArray body = pageBody(p);
    DanteArcExchangeResult page = co_await exchangeWithFallback(device, command, body, m_timings.pageWait);
    if (!self) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
    combined.replies += page.replies;
    combined.request = page.request;
    combined.framing = page.framing;
  }
  co_return combined;
}

QCoro::Task<std::optional<DanteArcFraming>> DanteSubscriptionClient::probeFraming(QHostAddress device) {
  DanteArcExchangeResult r = co_await queryChannelCount(device);
  if (r.replies.isEmpty()) co_return std::nullopt;
  co_return r.framing;
}

QCoro::Task<DanteArcExchangeResult> DanteSubscriptionClient::makeSubscription(qint64 rxChannel, QHostAddress device,
                                                                              QString txChannel, QString txDevice,
                                                                              DanteProtocolVersion version) {
  if (m_closed) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  const QByteArray deviceBytes = encodeName(QStringLiteral("txDevice"), txDevice);
  const QByteArray channelBytes = encodeName(QStringLiteral("txChannel"), txChannel);
  checkChannel(rxChannel);
  const QByteArray command = danteProtocolCommandId(version);
  const QByteArray body = makeBody(version, rxChannel, channelBytes, deviceBytes);
  DanteArcExchangeResult r = co_await exchangeWithFallback(device, command, body, m_timings.writeWait);
  co_return r;
}

QCoro::Task<DanteArcExchangeResult> DanteSubscriptionClient::clearSubscription(qint64 rxChannel, QHostAddress device,
                                                                               DanteProtocolVersion version) {
  if (m_closed) throw RemoteError::state(QString::fromLatin1(kDanteClientClosedText));
  checkChannel(rxChannel);
  const QByteArray command = danteProtocolCommandId(version);
  const QByteArray body = clearBody(version, rxChannel);
  DanteArcExchangeResult r = co_await exchangeWithFallback(device, command, body, m_timings.writeWait);
  co_return r;
}

QCoro::Task<void> DanteSubscriptionClient::close() {
  m_closed = true;
  m_inbox.reset();
  dropSocket();
  co_return;
}

}  // namespace brelo::remotes::dante
