#include "fakes/kxy_controller_fake.h"

#include <QRegularExpression>

namespace brelo::test {

KxyControllerFake::KxyControllerFake(const QStringList& addresses, quint16 port, QObject* parent)
    : DeviceFake(addresses, std::nullopt, parent), m_port(port), m_listeners(addresses.size()) {
  connect(this, &DeviceFake::wentDown, this, &KxyControllerFake::closeUnit);
  connect(this, &DeviceFake::cameUp, this, [this](int unit) { listenUnit(unit); });
}

KxyControllerFake::~KxyControllerFake() {
  for (int i = 0; i < static_cast<int>(m_listeners.size()); ++i) closeUnit(i);
}

bool KxyControllerFake::listenAll() {
  for (int i = 0; i < unitCount(); ++i)
    if (!listenUnit(i)) return false;
  return true;
}

bool KxyControllerFake::listenUnit(int unit) {
  Listener& l = m_listeners[unit];
  l.server = std::make_unique<QTcpServer>();
  connect(l.server.get(), &QTcpServer::newConnection, this, [this, unit] { handleConnection(unit); });
  return l.server->listen(QHostAddress(address(unit)), m_port);
}

void KxyControllerFake::closeUnit(int unit) {
  Listener& l = m_listeners[unit];
  if (l.server) l.server->close();
  l.server.reset();
  for (const QPointer<QTcpSocket>& c : l.clients)
    if (c) c->abort();
  l.clients.clear();
  for (const QPointer<QTcpSocket>& c : l.hung)
    if (c) c->abort();
  l.hung.clear();
  l.pending.clear();
}

void KxyControllerFake::handleConnection(int unit) {
  Listener& l = m_listeners[unit];
  while (QTcpSocket* socket = l.server->nextPendingConnection()) {
    ++l.connections;
    l.clients << socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, unit, socket] { handleData(unit, socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (m_greetOnConnect) writeChunked(socket, m_banner + m_prompt);
  }
}

void KxyControllerFake::sendRaw(int unit, const QByteArray& bytes) {
  for (const QPointer<QTcpSocket>& c : m_listeners[unit].clients)
    if (c && c->state() == QAbstractSocket::ConnectedState) c->write(bytes);
}

void KxyControllerFake::hang(int unit) {
  Listener& l = m_listeners[unit];
  l.hung.removeIf([](const QPointer<QTcpSocket>& c) { return c.isNull(); });
  for (const QPointer<QTcpSocket>& c : l.clients)
    if (c && c->state() == QAbstractSocket::ConnectedState) l.hung << c;
  l.clients.clear();
  l.pending.clear();
}

void KxyControllerFake::writeChunked(QTcpSocket* socket, const QByteArray& bytes) {
  if (m_chunkSize <= 0) {
    socket->write(bytes);
    return;
  }
  for (qsizetype at = 0; at < bytes.size(); at += m_chunkSize) {
    socket->write(bytes.mid(at, m_chunkSize));
    socket->flush();
  }
}

void KxyControllerFake::handleData(int unit, QTcpSocket* socket) {
  Listener& l = m_listeners[unit];
  if (l.hung.contains(socket)) {
    socket->readAll();
    return;
  }
  l.pending += socket->readAll();
  qsizetype end;
  while ((end = l.pending.indexOf("\r\n")) >= 0) {
    const QString line = QString::fromUtf8(l.pending.left(end));
    l.pending.remove(0, end + 2);
    l.lines << line;
    const FakeOutcome outcome = admit(unit, line);
    if (outcome == FakeOutcome::dropped) {
      l.pending.clear();
      socket->abort();
      return;
    }
    if (outcome == FakeOutcome::stalled || m_silent.contains(line)) continue;
    if (const auto raw = m_rawReplies.constFind(line); raw != m_rawReplies.constEnd()) {
      socket->write(*raw);
      continue;
    }
    QByteArray body;
    if (const auto fixed = m_replies.constFind(line); fixed != m_replies.constEnd()) {
      body = *fixed;
      applySet(line);
    } else if (!applySet(line)) {
      body = stateReply(line);
    }
    writeChunked(socket, body + "\r\n" + m_prompt);
  }
}

namespace {

QByteArray id3(int id) { return QByteArray::number(id).rightJustified(3, '0'); }
QByteArray id2(int id) { return QByteArray::number(id).rightJustified(2, '0'); }
QByteArray onOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

KxyControllerFake::Encoder* KxyControllerFake::encoder(int id) {
  for (Encoder& e : encoders)
    if (e.id == id) return &e;
  return nullptr;
}

KxyControllerFake::Decoder* KxyControllerFake::decoder(int id) {
  for (Decoder& d : decoders)
    if (d.id == id) return &d;
  return nullptr;
}

KxyControllerFake::Wall* KxyControllerFake::wall(int handle) {
  for (Wall& w : walls)
    if (w.handle == handle) return &w;
  return nullptr;
}

bool KxyControllerFake::applySet(const QString& line) {
  if (encoders.empty() && decoders.empty()) return false;
  static const QRegularExpression route(QStringLiteral("^KXY SET DEC (\\d+) SWITCH (\\d+) (ALL USER admin|VIDEO|AUDIO|RS232)$"));
  static const QRegularExpression wallSource(QStringLiteral("^KXY SET WALL (\\d+) PRESET (\\d+) WND (\\d+) SOURCE (\\d+)$"));
  static const QRegularExpression applyWall(QStringLiteral("^KXY APPLY WALL (\\d+) PRESET (\\d+)$"));
  static const QRegularExpression preset(QStringLiteral("^KXY (CREATE|APPLY) MATRIX PRESET (\\d+)$"));
  static const QRegularExpression unitSet(QStringLiteral("^KXY SET (ENC|DEC) (\\d+) (NAME|AUDIO|AUOUTVOL|LED|REBOOT)(?: (.+))?$"));
  if (const auto m = route.match(line); m.hasMatch()) {
    Decoder* d = decoder(m.captured(1).toInt());
    const int source = m.captured(2).toInt();
    if (!d) return true;
    const QString signal = m.captured(3);
    if (signal != QLatin1String("AUDIO") && signal != QLatin1String("RS232")) d->video = source;
    if (signal != QLatin1String("VIDEO") && signal != QLatin1String("RS232")) d->audio = source;
    return true;
  }
  if (const auto m = wallSource.match(line); m.hasMatch()) {
    if (Wall* w = wall(m.captured(1).toInt())) {
      w->preset = m.captured(2).toInt();
      w->source = m.captured(4).toInt();
    }
    return true;
  }
  if (const auto m = applyWall.match(line); m.hasMatch()) {
    if (Wall* w = wall(m.captured(1).toInt())) {
      w->preset = m.captured(2).toInt();
      ++w->applied;
    }
    return true;
  }
  if (const auto m = preset.match(line); m.hasMatch()) {
    const int n = m.captured(2).toInt();
    if (m.captured(1) == QLatin1String("CREATE")) {
      std::map<int, Route>& saved = matrixPresets[n];
      saved.clear();
      for (const Decoder& d : decoders) saved[d.id] = Route{d.video, d.audio};
    } else if (const auto p = matrixPresets.find(n); p != matrixPresets.end()) {
      for (const auto& [id, r] : p->second)
        if (Decoder* d = decoder(id)) {
          d->video = r.video;
          d->audio = r.audio;
        }
    }
    return true;
  }
  if (const auto m = unitSet.match(line); m.hasMatch()) {
    const bool isEncoder = m.captured(1) == QLatin1String("ENC");
    const int id = m.captured(2).toInt();
    const QString what = m.captured(3);
    const QString value = m.captured(4);
    Encoder* e = isEncoder ? encoder(id) : nullptr;
    Decoder* d = isEncoder ? nullptr : decoder(id);
    if (!e && !d) return true;
    if (what == QLatin1String("NAME")) (e ? e->name : d->name) = value;
    else if (what == QLatin1String("AUDIO") && e) e->audio = value;
    else if (what == QLatin1String("AUOUTVOL") && d) d->volume = value.toInt();
    else if (what == QLatin1String("LED")) (e ? e->led : d->led) = value == QLatin1String("ON");
    else if (what == QLatin1String("REBOOT")) ++(e ? e->reboots : d->reboots);
    return true;
  }
  return false;
}

QByteArray KxyControllerFake::statusTable() const {
  QByteArray text = "In   Type   IP              Status  EDID\r\n";
  for (const Encoder& e : encoders) text += QByteArray::number(e.id) + "    HDMI   " + e.ip.toLatin1() + "    " + onOff(e.online) + "\r\n";
  text += "===================================\r\n";
  text += "Out  FromIn IP              State   Res    Mode\r\n";
  for (const Decoder& d : decoders)
    text += QByteArray::number(d.id) + "    " + id3(d.video) + "    " + d.ip.toLatin1() + "    " + onOff(d.online) + "      1080p  " +
            d.mode.toUtf8() + "\r\n";
  text += "LAN  settings\r\n";
  for (const Wall& w : walls)
    text += "WALL " + id2(w.handle) + " TYPE " + QByteArray::number(w.cols) + "x" + QByteArray::number(w.rows) + " NAME " +
            w.name.toUtf8() + " SOURCE " + id3(w.source) + "\r\n";
  return text;
}

QByteArray KxyControllerFake::wallTable() const {
  QByteArray text;
  for (const Wall& w : walls) {
    text += "VW   Col  Row  Preset  Name\r\n====================\r\n";
    text += id2(w.handle) + "   " + QByteArray::number(w.cols) + "    " + QByteArray::number(w.rows) + "    " + id2(w.preset) +
            "      " + w.name.toUtf8() + "\r\nOutID\r\n";
    for (int d : w.decoders) text += id3(d) + "\r\n";
    // The last configuration row read names the wall's preset.
    text += "CFG  Name\r\n01   Default\r\n";
    if (w.preset != 1) text += id2(w.preset) + "   Preset" + id2(w.preset) + "\r\n";
    text += "Group  FromIn  Screen\r\n";
    if (w.source > 0) text += "G1     " + id3(w.source) + "     H1V1\r\n";
  }
  return text;
}

QByteArray KxyControllerFake::searchTable() const {
  QByteArray text = "Scan Device Result\r\nNew Input\r\n";
  int n = 0;
  for (const Encoder& e : encoders)
    text += QByteArray::number(++n) + " 1 " + e.ip.toLatin1() + " " + e.mac.toLatin1() + " " + QByteArray::number(e.id) + "\r\n";
  text += "New Output\r\n";
  for (const Decoder& d : decoders)
    text += QByteArray::number(++n) + " 1 " + d.ip.toLatin1() + " " + d.mac.toLatin1() + " " + QByteArray::number(d.id) + "\r\n";
  return text;
}

QByteArray KxyControllerFake::stateReply(const QString& line) const {
  if (encoders.empty() && decoders.empty()) return {};
  if (line == QLatin1String("KXY GET STATUS")) return statusTable();
  if (line == QLatin1String("KXY GET WALL STATUS")) return wallTable();
  if (line == QLatin1String("KXY SEARCH") || line == QLatin1String("KXY SEARCH STATUS")) return searchTable();
  static const QRegularExpression unitRead(QStringLiteral("^KXY GET (ENC|DEC) (\\d+) STATUS$"));
  const auto m = unitRead.match(line);
  if (!m.hasMatch()) return {};
  const int id = m.captured(2).toInt();
  if (m.captured(1) == QLatin1String("ENC")) {
    for (const Encoder& e : encoders) {
      if (e.id != id) continue;
      const QByteArray name = e.name.isEmpty() ? "ENC-" + id3(id) : e.name.toUtf8();
      return "ID   Online Link Res   HDCP Audio Name\r\n" + id3(id) + "  " + onOff(e.online) + "     On   1080p Yes  " +
             e.audio.toUtf8() + " " + name + "\r\n>>IP\r\n" + e.ip.toLatin1() + "\r\nAudioInterface Volume\r\nAnalog " +
             QByteArray::number(e.volume) + "\r\n";
    }
    return {};
  }
  for (const Decoder& d : decoders) {
    if (d.id != id) continue;
    const QByteArray name = d.name.isEmpty() ? "DEC-" + id3(id) : d.name.toUtf8();
    QByteArray text = "ID   Online Res   HDCP Mode  Scale Name\r\n" + id3(id) + "  " + onOff(d.online) + "     1080p Yes  " +
                      d.mode.toUtf8() + " Auto  " + name + "\r\n>>IP\r\n" + d.ip.toLatin1() + "\r\nOutput Type Volume\r\nHDMI " +
                      QByteArray::number(d.volume) + "\r\n";
    if (d.video > 0) text += "SWITCH: " + QByteArray::number(d.video) + "\r\n";
    return text;
  }
  return {};
}

QStringList KxyControllerFake::commands(int unit) const { return m_listeners[unit].lines; }
void KxyControllerFake::forgetCommands() {
  for (Listener& l : m_listeners) l.lines.clear();
}

int KxyControllerFake::connectionCount(int unit) const { return m_listeners[unit].connections; }

}  // namespace brelo::test
