#pragma once
// The companion protocol client of one TV: opens the connection, pairs with
// a PIN the first time (pair-setup) or proves the stored pairing
// (pair-verify), switches to encrypted frames, introduces itself, starts a
// remote-control session and sends keys as HID button presses. Requests are
// OPACK dictionaries matched to their replies by transaction id. The PIN
// comes from a callback and new credentials leave through another; the
// client never touches the device record.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/appletv/companion_connection.h"
#include "feature/devices/remotes/appletv/companion_crypto.h"
#include "feature/devices/remotes/appletv/hap_tlv8.h"
#include "feature/devices/remotes/appletv/opack.h"
#include "feature/devices/remotes/remote_key.h"

namespace brelo {

enum class CompanionClientPhase { idle, connecting, awaitingPin, ready, failed, disconnected };

class CompanionClient : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRequestTimeout{15000};
  using RequestPin = std::function<QCoro::Task<QString>()>;
  using OnPaired = std::function<QCoro::Task<void>(QString credentials)>;

  CompanionClient(std::optional<QString> credentials, QString host, int port, RequestPin requestPin = {},
                  OnPaired onPaired = {}, QObject* parent = nullptr);
  ~CompanionClient() override;

  const QString& host() const { return m_host; }
  int port() const { return m_port; }
  CompanionClientPhase phase() const { return m_phase; }
  bool isConnected() const;
  // The stored credentials text; replaced after a completed pair-setup. Secret.
  const std::optional<QString>& credentials() const { return m_credentials; }
  const QByteArray& pairingId() const { return m_srp.pairingId(); }

  // Shorter in tests.
  std::chrono::milliseconds requestTimeout = kRequestTimeout;
  // Opens each connection's socket; tests and benchmarks may replace it.
  CompanionConnector connector = &defaultCompanionConnect;
  qint64 nextXid;

  // Completes when the session is up; raises the first failure otherwise.
  QCoro::Task<void> connect();
  void disconnect();
  void dispose();
  QCoro::Task<void> sendKey(RemoteKey key);

  static HapTlvMap _pairingTlv(const OpackValue& reply);

 Q_SIGNALS:
  void phaseChanged(brelo::CompanionClientPhase phase);

 private:
  struct Pending;
  static qint64 frameKey(CompanionFrameType type) { return -1 - qint64(type); }

  QCoro::Task<void> openConnection();
  QCoro::Task<OpackValue> _exchange(CompanionFrameType type, OpackValue message, qint64 key);
  QCoro::Task<OpackValue> _exchangeOpack(OpackValue message);
  QCoro::Task<OpackValue> _exchangeAuth(CompanionFrameType type, OpackValue message);
  QCoro::Task<void> _pairSetup();
  QCoro::Task<void> _pairVerify(HapCredentials credentials);
  QCoro::Task<void> _sendSystemInfo();
  QCoro::Task<void> _sessionStart();
  QCoro::Task<void> _hid(int code, bool down);
  void _onFrame(const CompanionFrame& frame);
  void _onFrameError(std::exception_ptr error);
  void _failPending(std::exception_ptr error);
  void _dropConnection();
  void _setPhase(CompanionClientPhase phase);
  static std::optional<qint64> _asXid(const OpackValue* value);
  QString rapportId();
  QString pubId();

  QString m_host;
  int m_port;
  std::optional<QString> m_credentials;
  RequestPin m_requestPin;
  OnPaired m_onPaired;
  QPointer<CompanionConnection> m_connection;
  QHash<qint64, std::shared_ptr<Pending>> m_pending;
  CompanionClientPhase m_phase = CompanionClientPhase::idle;
  bool m_disposed = false;
  SrpAuthHandler m_srp;
  std::optional<QString> m_rapportId;
  std::optional<QString> m_pubId;
};

}  // namespace brelo

Q_DECLARE_METATYPE(brelo::CompanionClientPhase)
