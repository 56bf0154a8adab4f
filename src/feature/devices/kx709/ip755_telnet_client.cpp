#include "feature/devices/kx709/ip755_telnet_client.h"

#include <QHostAddress>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/socket_support.h"
#include "feature/devices/kx709/telnet_commands.h"

namespace brelo::kx709 {

namespace ip755_client_detail {

using Clock = std::chrono::steady_clock;

std::map<QString, Clock::time_point>& lastConnectByHost() {
  static std::map<QString, Clock::time_point> map;
  return map;
}

constexpr char kNotOpen[] = "Ip755TelnetSession not open";

}  // namespace ip755_client_detail

using namespace ip755_client_detail;
using namespace std::chrono_literals;

std::chrono::milliseconds Ip755TelnetPacer::gap{1000};

QCoro::Task<void> Ip755TelnetPacer::beforeConnect(QString host) {
  auto& map = lastConnectByHost();
  const auto it = map.find(host);
  if (it != map.end()) {
    const auto since = Clock::now() - it->second;
    if (since < gap) {
      const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(gap - since) + 1ms;
      co_await preciseSleep(rest);
    }
  }
  lastConnectByHost()[host] = Clock::now();
}

void Ip755TelnetPacer::resetForTests() { lastConnectByHost().clear(); }

Ip755TelnetSession::Ip755TelnetSession(QString host_, int port_, std::chrono::milliseconds connectTimeout_,
                                       std::chrono::milliseconds settleAfterConnect_,
                                       std::chrono::milliseconds readWindow_,
                                       std::chrono::milliseconds followUpDelay_)
    : host(std::move(host_)),
      port(port_),
      connectTimeout(connectTimeout_),
      settleAfterConnect(settleAfterConnect_),
      readWindow(readWindow_),
      followUpDelay(followUpDelay_) {}

Ip755TelnetSession::~Ip755TelnetSession() {
  if (m_socket) {
    m_socket->disconnect();
    m_socket->abort();
  }
}

void Ip755TelnetSession::keep(const QByteArray& bytes) {
  const qsizetype room = kIp755MaxBufferBytes - m_buffer.size();
  if (room > 0) m_buffer += bytes.left(room);
}

void Ip755TelnetSession::handleLost() {
  if (!m_socket) return;
  keep(m_socket->readAll());
  QObject::disconnect(m_subscription);
  QObject::disconnect(m_lostSubscription);
  QObject::disconnect(m_errorSubscription);
  debugLog(QStringLiteral("Ip755TelnetSession ") + host + QStringLiteral(": connection lost"));
  // Deleted later: this runs inside the socket's own signal.
  m_socket.release()->deleteLater();
  isOpen = false;
}

QCoro::Task<void> Ip755TelnetSession::open() {
  if (isOpen) co_return;
  const QString target = host;
  co_await Ip755TelnetPacer::beforeConnect(target);
  auto socket = std::make_unique<QTcpSocket>();
  QString error;
  const QHostAddress address(host);
  if (address.isNull() || net::isUnroutableAddress(address))
    throw Ip755SessionError("Ip755TelnetSession: invalid host " + host.toStdString());
  const bool connected =
      co_await net::connectWithin(socket.get(), address, static_cast<quint16>(port), connectTimeout, &error);
  if (!connected) throw Ip755SessionError("Ip755TelnetSession connect " + host.toStdString() + ": " + error.toStdString());
  m_socket = std::move(socket);
  QTcpSocket* s = m_socket.get();
  m_subscription = QObject::connect(s, &QIODevice::readyRead, s, [this, s] { keep(s->readAll()); });
  m_lostSubscription = QObject::connect(s, &QAbstractSocket::disconnected, s, [this] { handleLost(); });
  m_errorSubscription =
      QObject::connect(s, &QAbstractSocket::errorOccurred, s, [this](QAbstractSocket::SocketError) { handleLost(); });
  co_await preciseSleep(settleAfterConnect);
  m_buffer.clear();
  // An endpoint that closed while settling leaves a session whose commands
  // fail as not open.
  isOpen = m_socket != nullptr;
}

QCoro::Task<std::optional<QString>> Ip755TelnetSession::command(QString text, bool delayBefore,
                                                                std::optional<std::chrono::milliseconds> wait) {
  if (!isOpen || !m_socket) throw Ip755SessionError(kNotOpen);
  if (delayBefore) co_await preciseSleep(followUpDelay);
  if (!m_socket) throw Ip755SessionError(kNotOpen);
  m_buffer.clear();
  // A value cannot start a second command line.
  QByteArray line("\r\n");
  line += cleanTelnetParameter(text).toUtf8();
  line += "\r\n";
  if (m_socket->write(line) != line.size())
    throw Ip755SessionError("Ip755TelnetSession write: " + m_socket->errorString().toStdString());
  m_socket->flush();
  co_await preciseSleep(wait.value_or(readWindow));
  if (m_socket && m_socket->bytesAvailable() > 0) keep(m_socket->readAll());
  const QString answer = QString::fromUtf8(m_buffer);
  // An endpoint that answers and then closes (a reboot) still answered.
  if (answer.isEmpty() && !m_socket) throw Ip755SessionError(kNotOpen);
  if (answer.isEmpty()) co_return std::nullopt;
  co_return answer;
}

QCoro::Task<void> Ip755TelnetSession::close() {
  if (!isOpen) co_return;
  QObject::disconnect(m_subscription);
  QObject::disconnect(m_lostSubscription);
  QObject::disconnect(m_errorSubscription);
  std::unique_ptr<QTcpSocket> socket = std::move(m_socket);
  isOpen = false;
  if (socket && !co_await net::closeWithin(socket.get(), kCloseTimeout)) socket->abort();
}

Ip755TelnetClient Ip755TelnetClient::forBenchPoll() {
  Ip755TelnetClient c;
  c.connectTimeout = 3000ms;
  c.settleAfterConnect = 400ms;
  return c;
}

std::shared_ptr<Ip755TelnetSession> Ip755TelnetClient::_newSession(const QString& host) const {
  return std::make_shared<Ip755TelnetSession>(host, port, connectTimeout, settleAfterConnect, readWindow,
                                              followUpDelay);
}

template <typename T>
QCoro::Task<std::optional<T>> Ip755TelnetClient::_inSession(QString host, SessionTalk<T> talk) {
  auto session = _newSession(host);
  std::optional<T> result;
  try {
    co_await session->open();
    result = co_await talk(*session);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Ip755TelnetClient ") + host + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    result.reset();
  }
  co_await session->close();
  co_await preciseSleep(closePause);
  co_return result;
}

QCoro::Task<std::optional<QString>> Ip755TelnetClient::sendCommand(QString host, QString command,
                                                                   std::optional<std::chrono::milliseconds> wait) {
  SessionTalk<QString> talk = [command, wait](Ip755TelnetSession& session) { return session.command(command, false, wait); };
  co_return co_await _inSession(host, std::move(talk));
}

QCoro::Task<std::optional<QString>> Ip755TelnetClient::_send(QString host, QString command, bool sessionDelayBefore,
                                                             std::optional<std::chrono::milliseconds> wait) {
  if (holds(host)) {
    auto session = heldSession;
    co_return co_await session->command(command, sessionDelayBefore, wait);
  }
  co_return co_await sendCommand(host, command, wait);
}

QCoro::Task<std::optional<Ip755NetworkSettings>> Ip755TelnetClient::readNetworkSettings(QString host) {
  SessionTalk<Ip755NetworkSettings> talk = [](Ip755TelnetSession& session) -> QCoro::Task<std::optional<Ip755NetworkSettings>> {
    const QString first = QStringLiteral("get_static_ip");
    const auto staticIp = co_await session.command(first);
    if (!staticIp) co_return std::nullopt;
    const QString second = QStringLiteral("get_mac_address");
    const auto mac = co_await session.command(second, true);
    if (!mac) co_return std::nullopt;
    co_return Ip755ResponseParser::parseNetworkSettings(*staticIp, *mac);
  };
  co_return co_await _inSession(host, std::move(talk));
}

QCoro::Task<std::optional<Ip755StaticPeek>> Ip755TelnetClient::peekStaticConfig(QString host) {
  SessionTalk<Ip755StaticPeek> talk = [](Ip755TelnetSession& session) -> QCoro::Task<std::optional<Ip755StaticPeek>> {
    const QString command = QStringLiteral("get_static_ip");
    const auto answer = co_await session.command(command);
    if (!answer) co_return std::nullopt;
    const auto ip = Ip755ResponseParser::parseIp(*answer);
    const auto mask = Ip755ResponseParser::parseNetmask(*answer);
    const auto gw = Ip755ResponseParser::parseGateway(*answer);
    if (!ip || !mask || !gw) co_return std::nullopt;
    co_return Ip755StaticPeek{*ip, *mask, *gw};
  };
  co_return co_await _inSession(host, std::move(talk));
}

QCoro::Task<std::optional<QString>> Ip755TelnetClient::readMacAddress(QString host) {
  const QString command = QStringLiteral("get_mac_address");
  const auto answer = co_await sendCommand(host, command);
  if (!answer) co_return std::nullopt;
  co_return Ip755ResponseParser::parseMac(*answer);
}

QCoro::Task<std::optional<int>> Ip755TelnetClient::readGroupId(QString host) {
  const QString command = QStringLiteral("get_group_id");
  const auto answer = co_await sendCommand(host, command);
  if (!answer) co_return std::nullopt;
  co_return Ip755ResponseParser::parseGroupId(*answer);
}

QCoro::Task<bool> Ip755TelnetClient::setGroupId(QString host, int groupId) {
  const QString command = QStringLiteral("set_group_id ") + QString::number(groupId);
  const auto answer = co_await _send(host, command, holds(host));
  // The echo alone counts as an answer; a refusal does not.
  co_return answer.has_value() && !Ip755ResponseParser::isInvalidInput(answer);
}

QCoro::Task<bool> Ip755TelnetClient::setDhcpOff(QString host) {
  const QString command = QStringLiteral("set_dhcp off");
  const auto answer = co_await _send(host, command, holds(host));
  co_return Ip755ResponseParser::isOkResponse(answer);
}

QCoro::Task<bool> Ip755TelnetClient::applyStaticIp(QString host, QString newIp) {
  const QString command =
      Ip755ResponseParser::formatSetStaticIpCommand(Ip755ResponseParser::defaultGatewayFor(newIp), newIp);
  const auto answer = co_await _send(host, command, false, applyStaticIpWait);
  co_return Ip755ResponseParser::isOkResponse(answer);
}

QCoro::Task<bool> Ip755TelnetClient::reboot(QString host) {
  const QString command = QStringLiteral("reboot");
  const auto answer = co_await _send(host, command, holds(host));
  co_return Ip755ResponseParser::isRebootAcknowledged(answer);
}

QCoro::Task<void> Ip755TelnetClient::beginProvisionSession(QString host) {
  co_await endProvisionSession();
  heldSession = _newSession(host);
  auto session = heldSession;
  co_await session->open();
}

QCoro::Task<void> Ip755TelnetClient::endProvisionSession() {
  std::shared_ptr<Ip755TelnetSession> session = std::move(heldSession);
  heldSession.reset();
  if (!session) co_return;
  co_await session->close();
  co_await preciseSleep(closePause);
}

QCoro::Task<std::optional<Ip755NetworkSettings>> Ip755TelnetClient::pollNetworkSettingsAfterApply(QString expectedIp) {
  const auto deadline = Clock::now() + applyPollDeadline;
  co_await preciseSleep(applyInitialWait);
  while (Clock::now() < deadline) {
    const auto settings = co_await readNetworkSettings(expectedIp);
    if (settings && settings->ip == expectedIp) co_return settings;
    co_await preciseSleep(applyPollInterval);
  }
  co_return std::nullopt;
}

QCoro::Task<Ip755FactoryProbeResult> Ip755TelnetClient::probeFactoryEndpointsLight(QString decoderAddress,
                                                                                   QString encoderAddress,
                                                                                   bool pollDecoder,
                                                                                   bool pollEncoder) {
  Ip755TelnetClient bench = benchClientFactory();
  auto none = []() -> QCoro::Task<std::optional<Ip755StaticPeek>> { co_return std::nullopt; };
  // Both peeks start before either is awaited.
  auto encoderPeek = pollEncoder ? bench.peekStaticConfig(encoderAddress) : none();
  auto decoderPeek = pollDecoder ? bench.peekStaticConfig(decoderAddress) : none();
  const auto encoder = co_await std::move(encoderPeek);
  const auto decoder = co_await std::move(decoderPeek);
  Ip755FactoryProbeResult r;
  r.encoderAnswered = encoder.has_value();
  r.decoderAnswered = decoder.has_value();
  if (encoder) r.encoderSettings = Ip755NetworkSettings{encoder->ip, encoder->netmask, QString()};
  if (decoder) r.decoderSettings = Ip755NetworkSettings{decoder->ip, decoder->netmask, QString()};
  co_return r;
}

}  // namespace brelo::kx709
