#include "fakes/arc_device_fake.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace brelo::test {

namespace {

constexpr quint16 kArcPort = 4440;

quint16 u16(const QByteArray& b, qsizetype at) {
  if (at + 1 >= b.size()) return 0;
  return static_cast<quint16>((static_cast<quint8>(b[at]) << 8) | static_cast<quint8>(b[at + 1]));
}

void putU16(QByteArray& b, quint32 v) {
  b.append(static_cast<char>((v >> 8) & 0xFF));
  b.append(static_cast<char>(v & 0xFF));
}

QByteArray frameReply(ArcDeviceFake::Framing f, quint16 seq, const QByteArray& cmd, const QByteArray& body) {
  const bool wrap = f == ArcDeviceFake::Framing::wrap2830;
  QByteArray out;
  out.append(wrap ? '\x28' : '\x27');
  out.append(wrap ? '\x30' : '\xFF');
  putU16(out, static_cast<quint32>(body.size() + (wrap ? 10 : 8)));
  putU16(out, seq);
  out.append(cmd);
  if (wrap) out.append(QByteArray(2, '\0'));
  out.append(body);
  return out;
}

QString cString(const QByteArray& b, qsizetype at) {
  if (at < 0 || at >= b.size()) return {};
  const qsizetype end = b.indexOf('\0', at);
  return QString::fromLatin1(b.mid(at, (end < 0 ? b.size() : end) - at));
}

}  // namespace

ArcDeviceFake::ArcDeviceFake(const QStringList& addresses, const QStringList& names, int rxCount, QObject* parent)
    : DeviceFake(addresses, std::nullopt, parent) {
  for (int i = 0; i < addresses.size(); ++i) {
    Unit u;
    u.name = names.value(i, QStringLiteral("Dev%1").arg(i + 1));
    for (int c = 1; c <= rxCount; ++c) u.rxChannels << QStringLiteral("%1 In %2").arg(u.name).arg(c);
    m_units.push_back(std::move(u));
  }
  m_replySockets.resize(m_units.size());
}

ArcDeviceFake::~ArcDeviceFake() = default;

bool ArcDeviceFake::listenArc() {
  for (int i = 0; i < unitCount(); ++i) {
    auto s = std::make_unique<QUdpSocket>();
    if (!s->bind(QHostAddress(address(i)), kArcPort)) return false;
    QUdpSocket* raw = s.get();
    connect(raw, &QUdpSocket::readyRead, this, [this, raw, i] {
      while (raw->hasPendingDatagrams()) {
        const QNetworkDatagram d = raw->receiveDatagram();
        const QHostAddress from = d.senderAddress();
        const quint16 port = static_cast<quint16>(d.senderPort());
        const QByteArray data = d.data();
        Unit& u = m_units[static_cast<size_t>(i)];
        std::optional<Framing> framing;
        if (data.size() >= 8 && static_cast<quint8>(data[0]) == 0x28 && static_cast<quint8>(data[1]) == 0x30)
          framing = Framing::wrap2830;
        else if (data.size() >= 8 && static_cast<quint8>(data[0]) == 0x27 && static_cast<quint8>(data[1]) == 0xFF)
          framing = Framing::legacy27ff;
        u.requests.push_back({data, framing});
        QString kind = QStringLiteral("garbage");
        QByteArray reply;
        if (framing && (!u.onlyFraming || *u.onlyFraming == *framing)) reply = answer(i, data, *framing, &kind);
        if (admit(i, kind, data) != FakeOutcome::answered || reply.isEmpty()) continue;
        const auto delay = faults(i).delay;
        if (delay.count() > 0)
          QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, i, reply, from, port] { sendReply(i, reply, from, port); });
        else
          sendReply(i, reply, from, port);
      }
    });
    m_sockets.push_back(std::move(s));
  }
  return true;
}

int ArcDeviceFake::countOf(int unit, const QString& kind) const {
  int n = 0;
  for (const auto& r : logOf(unit)) n += r.what == kind ? 1 : 0;
  return n;
}

QByteArray ArcDeviceFake::countReply(Framing framing, quint16 sequence, int count) {
  QByteArray body(8, '\0');  // header + 8 puts the count at byte 15 under the 8-byte framing
  if (framing == Framing::wrap2830) body = QByteArray(6, '\0');
  body[body.size() - 1] = static_cast<char>(count);
  return frameReply(framing, sequence, QByteArray("\x10\x00", 2), body);
}

QByteArray ArcDeviceFake::answer(int i, const QByteArray& data, Framing framing, QString* kind) {
  Unit& u = m_units[static_cast<size_t>(i)];
  const qsizetype header = framing == Framing::wrap2830 ? 10 : 8;
  const quint16 seq = u16(data, 4);
  const QByteArray cmd = data.mid(6, 2);
  const QByteArray body = data.mid(header);
  if (cmd == QByteArray("\x10\x00", 2)) {
    *kind = QStringLiteral("count");
    return countReply(framing, seq, static_cast<int>(u.rxChannels.size()));
  }
  if (cmd == QByteArray("\x30\x00", 2) && body.size() == 9) {
    *kind = QStringLiteral("page");
    const int page = static_cast<quint8>(body[5]);
    QByteArray out;
    for (int c = page * 16 + 1; c <= std::min<int>(page * 16 + 16, static_cast<int>(u.rxChannels.size())); ++c) {
      putU16(out, static_cast<quint32>(c));
      out.append(u.rxChannels[c - 1].toLatin1());
      out.append('\0');
      if (u.subscriptions.contains(c)) {
        out.append(u.subscriptions[c].txChannel.toLatin1());
        out.append('\0');
        out.append(u.subscriptions[c].txDevice.toLatin1());
        out.append('\0');
      }
    }
    return frameReply(framing, seq, cmd, out);
  }
  std::optional<Dialect> dialect;
  if (cmd == QByteArray("\x34\x10", 2)) dialect = Dialect::v4_4_1_3;
  if (cmd == QByteArray("\x30\x10", 2)) dialect = Dialect::v4_2_1_3;
  if (!dialect) return {};
  const bool v44 = *dialect == Dialect::v4_4_1_3;
  const int channel = u16(body, v44 ? 10 : 2);
  const bool make = v44 ? (body.size() > 266 && static_cast<quint8>(body[14]) == 0x01)
                        : body.size() > 322;
  *kind = make ? QStringLiteral("make") : QStringLiteral("clear");
  if (u.onlyDialect && *u.onlyDialect != *dialect) return {};
  if (channel < 1 || channel > u.rxChannels.size()) return frameReply(framing, seq, cmd, QByteArray("\x00\x01", 2));
  if (make) {
    const qsizetype at = v44 ? 266 : 322;
    const QString txChannel = cString(body, at);
    const QString txDevice = cString(body, at + txChannel.size() + 1);
    u.subscriptions[channel] = Subscription{txChannel, txDevice};
  } else {
    u.subscriptions.remove(channel);
  }
  return frameReply(framing, seq, cmd, QByteArray("\x00\x00", 2));
}

QUdpSocket* ArcDeviceFake::replySocket(int i) {
  Unit& u = m_units[static_cast<size_t>(i)];
  if (!u.replyFromAddress && !u.replyFromPort) return m_sockets[static_cast<size_t>(i)].get();
  auto& s = m_replySockets[static_cast<size_t>(i)];
  if (!s) {
    s = std::make_unique<QUdpSocket>();
    const QHostAddress at = u.replyFromAddress.value_or(QHostAddress(address(i)));
    if (!s->bind(at, u.replyFromPort.value_or(kArcPort))) return nullptr;
  }
  return s.get();
}

void ArcDeviceFake::sendReply(int i, const QByteArray& reply, const QHostAddress& to, quint16 port) {
  if (QUdpSocket* s = replySocket(i)) s->writeDatagram(reply, to, port);
}


}  // namespace brelo::test
