#include "fakes/hmmx_mixer_fake.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTimer>

namespace brelo::test {

HmmxMixerFake::HmmxMixerFake(const QStringList& addresses, int ports, quint16 port, QObject* parent)
    : DeviceFake(addresses, std::nullopt, parent), m_port(port), m_mixers(addresses.size()), m_listeners(addresses.size()) {
  for (Mixer& m : m_mixers) {
    m.inputs = ports;
    m.outputs = ports;
  }
  connect(this, &DeviceFake::wentDown, this, [this](int unit) {
    Listener& l = m_listeners[static_cast<size_t>(unit)];
    if (l.server) l.server->close();
    for (const QPointer<QTcpSocket>& c : l.clients)
      if (c) c->abort();
    l.clients.clear();
  });
  connect(this, &DeviceFake::cameUp, this, [this](int unit) { listenUnit(unit); });
}

HmmxMixerFake::~HmmxMixerFake() = default;

bool HmmxMixerFake::listenAll() {
  for (int i = 0; i < unitCount(); ++i)
    if (!listenUnit(i)) return false;
  return true;
}

bool HmmxMixerFake::listenUnit(int unit) {
  Listener& l = m_listeners[static_cast<size_t>(unit)];
  if (!l.server) {
    l.server = std::make_unique<QTcpServer>();
    connect(l.server.get(), &QTcpServer::newConnection, this, [this, unit] { handleConnection(unit); });
  }
  if (l.server->isListening()) return true;
  return l.server->listen(QHostAddress(address(unit)), m_port);
}

void HmmxMixerFake::handleConnection(int unit) {
  Listener& l = m_listeners[static_cast<size_t>(unit)];
  while (QTcpSocket* socket = l.server->nextPendingConnection()) {
    ++mixer(unit).connections;
    l.clients << socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, unit, socket] { handleData(unit, socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    pushStatus(unit, socket);
  }
}

QList<QByteArray> HmmxMixerFake::statusLines(int unit, bool noisy) const {
  const Mixer& m = m_mixers[static_cast<size_t>(unit)];
  QList<QByteArray> lines;
  for (int o = 0; o < m.outputs; ++o) {
    lines << QByteArray("<HMmx no=\"") + QByteArray::number(100 + o) + "\">";
    QByteArray elements;
    if (noisy) elements += "<In no=\"96\">0</In>";
    for (const auto& [input, level] : m.routing.value(o))
      elements += "<In no=\"" + QByteArray::number(input) + "\">" + QByteArray::number(level) + "</In>";
    lines << elements;
    lines << "</HMmx>";
  }
  if (noisy) lines << "<HMmx no=\"196\">" << "<In no=\"0\">0</In>" << "</HMmx>";
  for (int i = 0; i < m.inputs; ++i)
    lines << "<HLevCtrl no=\"" + QByteArray::number(i) + "\">" + QByteArray::number(m.levels.value(i)) + "</HLevCtrl>";
  for (int o = 0; o < m.outputs; ++o)
    lines << "<HLevCtrl no=\"" + QByteArray::number(100 + o) + "\">" + QByteArray::number(m.levels.value(100 + o)) +
                 "</HLevCtrl>";
  if (noisy) lines << "<HLevCtrl no=\"96\">3</HLevCtrl>" << "<HLevCtrl no=\"196\">3</HLevCtrl>";
  return lines;
}

QByteArray HmmxMixerFake::statusText(int unit) const {
  QByteArray out;
  for (const QByteArray& line : statusLines(unit, false)) out += line + "\r\n";
  return out;
}

void HmmxMixerFake::pushStatus(int unit, QTcpSocket* socket) {
  Mixer& m = mixer(unit);
  const QPointer<QTcpSocket> s(socket);
  switch (m.push) {
    case Push::complete:
      socket->write(statusText(unit));
      break;
    case Push::noisy: {
      QByteArray out;
      for (const QByteArray& line : statusLines(unit, true)) out += line + "\n";
      socket->write(out);
      break;
    }
    case Push::partial: {
      const QList<QByteArray> lines = statusLines(unit, false);
      QByteArray out;
      for (int i = 0; i < m.partialBlocks * 3 && i < lines.size(); ++i) out += lines[i] + "\r\n";
      socket->write(out);
      break;
    }
    case Push::closeEarly: {
      const QList<QByteArray> lines = statusLines(unit, false);
      QByteArray out;
      for (int i = 0; i < (m.outputs / 2) * 3; ++i) out += lines[i] + "\n";
      socket->write(out);
      socket->flush();
      QTimer::singleShot(0, socket, [s] {
        if (s) s->disconnectFromHost();
      });
      break;
    }
    case Push::notUtf8: {
      const QList<QByteArray> lines = statusLines(unit, false);
      QByteArray out;
      for (int i = 0; i < 6; ++i) out += lines[i] + "\n";
      out += QByteArray("\xff\xfe<HMmx no=\"103\">\n");
      socket->write(out);
      break;
    }
    case Push::slow: {
      const QList<QByteArray> lines = statusLines(unit, false);
      auto* timer = new QTimer(socket);
      auto next = std::make_shared<int>(0);
      connect(timer, &QTimer::timeout, socket, [s, timer, lines, next] {
        if (!s || *next >= lines.size()) {
          timer->stop();
          return;
        }
        s->write(lines[*next] + "\n");
        ++*next;
      });
      timer->start(m.lineGapMs);
      break;
    }
    case Push::silent:
      break;
    case Push::floodLines:
    case Push::floodLine: {
      const QList<QByteArray> lines = statusLines(unit, false);
      QByteArray head;
      for (int i = 0; i < m.partialBlocks * 3 && i < lines.size(); ++i) head += lines[i] + "\r\n";
      socket->write(head);
      const QByteArray piece = m.push == Push::floodLines ? QByteArray(64, 'x').append("\r\n").repeated(1024)
                                                          : QByteArray(64 * 1024, 'x');
      m.floodSent = 0;
      m.floodCutByClient = false;
      // Keeps a little in flight so the client's closing is seen between writes.
      auto more = [this, unit, s, piece] {
        Mixer& mx = mixer(unit);
        while (s && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * piece.size() &&
               mx.floodSent < mx.floodBytes) {
          s->write(piece);
          mx.floodSent += piece.size();
        }
      };
      connect(socket, &QIODevice::bytesWritten, socket, more);
      connect(socket, &QAbstractSocket::disconnected, this, [this, unit] {
        Mixer& mx = mixer(unit);
        if (mx.floodSent < mx.floodBytes) mx.floodCutByClient = true;
      });
      more();
      break;
    }
  }
}

void HmmxMixerFake::handleData(int unit, QTcpSocket* socket) {
  // A command may arrive in pieces: what is not yet whole waits on the socket.
  const QByteArray buffer = socket->property("hmmxBuffer").toByteArray() + socket->readAll();
  static const QRegularExpression command(
      QStringLiteral("<HMmx no=\"-?\\d+\">.*?</HMmx>\\n?|<HLevCtrl no=\"-?\\d+\">-?\\d+</HLevCtrl>\\n?|"
                     "s out \\d+ hit in \\d+ lvl -?\\d+!|s out \\d+ remove in \\d+!"));
  QString text = QString::fromLatin1(buffer);
  while (true) {
    const QRegularExpressionMatch m = command.match(text, 0, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) break;
    const QString taken = m.captured(0);
    text.remove(0, taken.size());
    const FakeOutcome outcome = admit(unit, taken, taken.toLatin1());
    if (outcome != FakeOutcome::answered) continue;
    apply(unit, taken);
  }
  socket->setProperty("hmmxBuffer", text.toLatin1());
}

void HmmxMixerFake::apply(int unit, const QString& text) {
  Mixer& m = mixer(unit);
  QString command = text;
  if (command.endsWith(QLatin1Char('\n'))) command.chop(1);
  m.commands << command;
  static const QRegularExpression header(QStringLiteral("^<HMmx no=\"(-?\\d+)\">"));
  static const QRegularExpression element(QStringLiteral("<In no=\"(-?\\d+)\">(-?\\d+)</In>"));
  static const QRegularExpression level(QStringLiteral("^<HLevCtrl no=\"(-?\\d+)\">(-?\\d+)</HLevCtrl>$"));
  static const QRegularExpression add(QStringLiteral("^s out (\\d+) hit in (\\d+) lvl (-?\\d+)!$"));
  static const QRegularExpression remove(QStringLiteral("^s out (\\d+) remove in (\\d+)!$"));
  if (const auto h = header.match(command); h.hasMatch()) {
    QList<QPair<int, int>> routes;
    auto it = element.globalMatch(command);
    while (it.hasNext()) {
      const auto e = it.next();
      routes << qMakePair(e.captured(1).toInt(), e.captured(2).toInt());
    }
    m.routing[h.captured(1).toInt() - 100] = routes;
  } else if (const auto l = level.match(command); l.hasMatch()) {
    m.levels[l.captured(1).toInt()] = l.captured(2).toInt();
  } else if (const auto a = add.match(command); a.hasMatch()) {
    const int o = a.captured(1).toInt() - 1;
    const int i = a.captured(2).toInt() - 1;
    QList<QPair<int, int>>& routes = m.routing[o];
    routes.removeIf([i](const QPair<int, int>& r) { return r.first == i; });
    routes << qMakePair(i, a.captured(3).toInt());
  } else if (const auto r = remove.match(command); r.hasMatch()) {
    const int o = r.captured(1).toInt() - 1;
    const int i = r.captured(2).toInt() - 1;
    m.routing[o].removeIf([i](const QPair<int, int>& route) { return route.first == i; });
  }
  Q_EMIT commandTaken(unit, command);
}

bool HmmxMixerFake::waitForCommands(int unit, int count, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (mixer(unit).commands.size() < count && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return mixer(unit).commands.size() >= count;
}

}  // namespace brelo::test
