#include "common/telnet.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/oneshot_close.h"
#include "common/socket_support.h"
#include "common/async/precise_timer.h"

namespace brelo {

void TelnetFilter::processChunk(QByteArrayView bytes) {
  m_hasReceived = true;
  for (char c : bytes) processByte(static_cast<quint8>(c));
}

quint8 TelnetFilter::answerFor(quint8 option) const {
  const quint8 refusal = m_pendingVerb == TelnetCode::kDo ? TelnetCode::kWont : TelnetCode::kDont;
  if (m_policy.refuseAll()) return refusal;
  const auto it = m_policy.optionReplies().find(option);
  return it == m_policy.optionReplies().end() ? refusal : static_cast<quint8>(it->second & 0xFF);
}

void TelnetFilter::processByte(quint8 b) {
  using namespace TelnetCode;
  switch (m_state) {
    case kData:
      if (b == kIac) {
        m_lastNegotiationAt = QDateTime::currentDateTime();
        m_state = kIacSeen;
      } else {
        m_data.append(static_cast<char>(b));
      }
      break;
    case kIacSeen:
      if (b == kWill || b == kDo) {
        m_pendingVerb = b;
        m_state = kOptionExpected;
      } else if (b == kSb) {
        m_state = kSubnegotiation;
      } else if (b == kWont || b == kDont) {
        m_state = kRefusalOption;
      } else if (b == kIac) {
        // IAC IAC is the escaped data byte 255 (RFC 854).
        m_data.append(static_cast<char>(kIac));
        m_state = kData;
      } else {
        m_state = kData;  // a two-byte command
      }
      break;
    case kOptionExpected:
      m_replies.append(static_cast<char>(kIac));
      m_replies.append(static_cast<char>(answerFor(b)));
      m_replies.append(static_cast<char>(b));
      m_state = kData;
      break;
    case kSubnegotiation:
      if (b == kIac) m_state = kSubnegotiationIac;
      break;
    case kSubnegotiationIac:
      m_state = b == kSe ? kData : kSubnegotiation;
      break;
    case kRefusalOption:
    default:
      m_state = kData;
      break;
  }
}

QByteArray TelnetFilter::takeReplies() { return std::exchange(m_replies, QByteArray()); }

QByteArray TelnetFilter::takeData() { return std::exchange(m_data, QByteArray()); }

QString stripAnsiEscapes(const QString& text) {
  if (text.isEmpty()) return text;
  static const QRegularExpression pattern(QString::fromLatin1(kAnsiCsiPattern));
  QString out = text;
  out.remove(pattern);
  return out;
}

QCoro::Task<> sendTelnetOneshot(QString host, int port, QByteArray data, std::chrono::milliseconds negotiationQuiet,
                                TelnetOptionPolicy policy, std::chrono::milliseconds readyTimeout, bool stripAnsi,
                                std::optional<QString> readyPattern, TelnetOneshotTimings timings) {
  co_await sendTelnetOneshotReporting(std::move(host), port, std::move(data), negotiationQuiet, std::move(policy),
                                      readyTimeout, stripAnsi, std::move(readyPattern), timings);
}

QCoro::Task<std::optional<QString>> sendTelnetOneshotReporting(QString host, int port, QByteArray data,
                                                               std::chrono::milliseconds negotiationQuiet,
                                                               TelnetOptionPolicy policy,
                                                               std::chrono::milliseconds readyTimeout, bool stripAnsi,
                                                               std::optional<QString> readyPattern,
                                                               TelnetOneshotTimings timings) {
  using namespace std::chrono;
  const QString hostPort = host + QLatin1Char(':') + QString::number(port);
  const QString prefix = QStringLiteral("telnet sendTelnetOneshot TcpTransportProfile ") + hostPort;
  if (host == QLatin1String(net::kDemoAddress)) {
    debugLog(prefix + QStringLiteral(": Skipping test IP"));
    co_return std::nullopt;
  }
  if (net::isUnroutableHostText(host)) {
    debugLog(prefix + QStringLiteral(": Invalid IP address"));
    co_return QStringLiteral("Invalid IP address");
  }

  TelnetFilter filter(policy);
  QString buffer;
  auto socket = std::make_unique<QTcpSocket>();
  QList<QMetaObject::Connection> subscription;
  QString failure;

  debugLog(prefix + QStringLiteral(": Connecting (timeout: ") + QString::number(timings.connectTimeout.count()) +
           QStringLiteral("ms)..."));
  QElapsedTimer connectClock;
  connectClock.start();
  const std::optional<QHostAddress> address = co_await net::lookupFirstAddress(host, timings.connectTimeout);
  const auto remaining = std::max(milliseconds(1), timings.connectTimeout - milliseconds(connectClock.elapsed()));
  QString connectError;
  if (!address) {
    failure = QStringLiteral("could not resolve host \"") + host + QLatin1Char('"');
  } else if (net::isUnroutableAddress(*address)) {
    // A name may resolve to 0.0.0.0, which would reach this machine.
    failure = QStringLiteral("refusing unroutable address ") + (address->isNull() ? host : address->toString());
  } else if (!co_await net::connectWithin(socket.get(), *address, static_cast<quint16>(port), remaining, &connectError)) {
    failure = connectError;
  } else {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    debugLog(prefix + QStringLiteral(": Connected"));
    QTcpSocket* s = socket.get();
    subscription << QObject::connect(s, &QIODevice::readyRead, s, [&] {
      filter.processChunk(s->readAll());
      const QByteArray replies = filter.takeReplies();
      if (!replies.isEmpty()) {
        s->write(replies);
        s->flush();
      }
      const QByteArray bytes = filter.takeData();
      if (!bytes.isEmpty()) buffer += QString::fromLatin1(bytes);
    });
    subscription << QObject::connect(s, &QAbstractSocket::errorOccurred, s, [&, hostPort](QAbstractSocket::SocketError e) {
      if (e == QAbstractSocket::RemoteHostClosedError) return;  // the stream's end, not a read error
      debugLog(QStringLiteral("telnet sendTelnetOneshot ") + hostPort + QStringLiteral(" read error: ") + s->errorString());
    });

    // Handshake: over at the first poll after plain data, or once the device
    // has been quiet for `negotiationQuiet` after its last command.
    QElapsedTimer handshake;
    handshake.start();
    while (true) {
      if (handshake.elapsed() >= timings.handshakeCap.count()) break;
      co_await preciseSleep(timings.pollPeriod);
      if (!filter.hasReceived()) continue;
      if (!filter.lastNegotiationAt()) {
        debugLog(prefix + QStringLiteral(": Handshake complete"));
        break;
      }
      if (filter.lastNegotiationAt()->msecsTo(QDateTime::currentDateTime()) >= negotiationQuiet.count()) {
        debugLog(prefix + QStringLiteral(": Handshake complete"));
        break;
      }
    }

    if (readyPattern && !readyPattern->isEmpty()) {
      const QString pattern = readyPattern->toLower();
      QElapsedTimer ready;
      ready.start();
      while (ready.elapsed() < readyTimeout.count()) {
        co_await preciseSleep(timings.pollPeriod);
        const QString text = (stripAnsi ? stripAnsiEscapes(buffer) : buffer).toLower();
        if (text.contains(pattern)) {
          debugLog(prefix + QStringLiteral(": Ready pattern seen"));
          break;
        }
      }
    }

    const qsizetype n = data.size();
    debugLog(prefix + QStringLiteral(": Sending ") + QString::number(n) + QStringLiteral(" bytes..."));
    if (s->state() != QAbstractSocket::ConnectedState) {
      failure = QStringLiteral("connection closed by the device");
    } else if (s->write(data) != n) {
      failure = s->errorString();
    } else {
      s->flush();
      co_await preciseSleep(
          milliseconds(net::transmissionWaitMs(n, timings.minTransmitWaitMs, timings.maxTransmitWaitMs)));
      debugLog(prefix + QStringLiteral(": Sent ") + QString::number(n) + QStringLiteral(" bytes"));
    }
  }
  for (const auto& c : subscription) QObject::disconnect(c);
  co_return co_await net::finishOneshot(socket.get(), prefix, failure, timings.closeTimeout);
}

}  // namespace brelo
