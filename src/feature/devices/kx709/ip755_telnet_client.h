#pragma once
// The provisioning engine's Telnet client for KX-709/KX-834 endpoints: each
// command collects what arrives in a fixed window after it is written (no
// parsing while reading), one session may be held open across calls, and
// connects to one host start at least a second apart, app-wide.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QCoroTask>

#include "feature/devices/kx709/constants.h"
#include "feature/devices/kx709/ip755_response_parser.h"

namespace brelo::kx709 {

struct Ip755FactoryProbeResult {
  bool encoderAnswered = false;
  bool decoderAnswered = false;
  std::optional<Ip755NetworkSettings> encoderSettings;
  std::optional<Ip755NetworkSettings> decoderSettings;
};

// Keeps connects to one host at least `gap` apart for the whole application.
class Ip755TelnetPacer {
 public:
  static QCoro::Task<void> beforeConnect(QString host);
  static std::chrono::milliseconds gap;
  // Forgets every host (tests).
  static void resetForTests();
};

// What one session keeps of the bytes it is sent between two reads of its
// buffer (an answer is a few lines); the rest is dropped.
inline constexpr qsizetype kIp755MaxBufferBytes = 64 * 1024;

// The error of a command on a session that is not open.
class Ip755SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Ip755TelnetSession {
 public:
  Ip755TelnetSession(QString host, int port, std::chrono::milliseconds connectTimeout,
                     std::chrono::milliseconds settleAfterConnect, std::chrono::milliseconds readWindow,
                     std::chrono::milliseconds followUpDelay);
  ~Ip755TelnetSession();

  // Raises Ip755SessionError when the connect fails.
  QCoro::Task<void> open();
  // The text received in the window, or none; raises when not open.
  QCoro::Task<std::optional<QString>> command(QString command, bool delayBefore = false,
                                              std::optional<std::chrono::milliseconds> wait = std::nullopt);
  QCoro::Task<void> close();
  // Bytes received and kept since the buffer was last cleared.
  qsizetype bufferedBytes() const { return m_buffer.size(); }

  QString host;
  int port;
  std::chrono::milliseconds connectTimeout;
  std::chrono::milliseconds settleAfterConnect;
  std::chrono::milliseconds readWindow;
  std::chrono::milliseconds followUpDelay;
  bool isOpen = false;

 private:
  void keep(const QByteArray& bytes);
  // The endpoint closed or the connection failed: the session is no longer
  // open, and a command on it fails at once.
  void handleLost();

  std::unique_ptr<QTcpSocket> m_socket;
  QMetaObject::Connection m_subscription;
  QMetaObject::Connection m_lostSubscription;
  QMetaObject::Connection m_errorSubscription;
  QByteArray m_buffer;
};

class Ip755TelnetClient {
 public:
  Ip755TelnetClient() = default;
  static Ip755TelnetClient forBenchPoll();

  int port = kTelnetPort;
  std::chrono::milliseconds connectTimeout{4000};
  std::chrono::milliseconds readWindow{1200};
  std::chrono::milliseconds followUpDelay{1000};
  std::chrono::milliseconds settleAfterConnect{300};
  std::chrono::milliseconds applyInitialWait{6000};
  std::chrono::milliseconds applyPollInterval{2000};
  std::chrono::milliseconds applyPollDeadline{45000};
  std::chrono::milliseconds closePause{500};
  std::chrono::milliseconds applyStaticIpWait{1800};
  std::shared_ptr<Ip755TelnetSession> heldSession;
  // Makes the bench client of probeFactoryEndpointsLight (tests shorten it).
  std::function<Ip755TelnetClient()> benchClientFactory = [] { return forBenchPoll(); };

  QCoro::Task<std::optional<QString>> sendCommand(QString host, QString command,
                                                  std::optional<std::chrono::milliseconds> wait = std::nullopt);
  QCoro::Task<std::optional<Ip755NetworkSettings>> readNetworkSettings(QString host);
  QCoro::Task<std::optional<Ip755StaticPeek>> peekStaticConfig(QString host);
  QCoro::Task<std::optional<QString>> readMacAddress(QString host);
  QCoro::Task<std::optional<int>> readGroupId(QString host);
  // True when an answer came that is no refusal.
  QCoro::Task<bool> setGroupId(QString host, int groupId);
  QCoro::Task<bool> setDhcpOff(QString host);
  QCoro::Task<bool> applyStaticIp(QString host, QString newIp);
  QCoro::Task<bool> reboot(QString host);
  QCoro::Task<void> beginProvisionSession(QString host);
  QCoro::Task<void> endProvisionSession();
  QCoro::Task<std::optional<Ip755NetworkSettings>> pollNetworkSettingsAfterApply(QString expectedIp);
  QCoro::Task<Ip755FactoryProbeResult> probeFactoryEndpointsLight(QString decoderAddress, QString encoderAddress,
                                                                  bool pollDecoder, bool pollEncoder);

 private:
  template <typename T>
  using SessionTalk = std::function<QCoro::Task<std::optional<T>>(Ip755TelnetSession&)>;

  std::shared_ptr<Ip755TelnetSession> _newSession(const QString& host) const;
  // Runs `talk` on a fresh session to `host`, then closes it and pauses; a
  // failure is logged and gives none.
  template <typename T>
  QCoro::Task<std::optional<T>> _inSession(QString host, SessionTalk<T> talk);
  QCoro::Task<std::optional<QString>> _send(QString host, QString command, bool sessionDelayBefore = false,
                                            std::optional<std::chrono::milliseconds> wait = std::nullopt);
  bool holds(const QString& host) const { return heldSession && heldSession->host == host; }
};

}  // namespace brelo::kx709
