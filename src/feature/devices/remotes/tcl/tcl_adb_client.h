#pragma once
// A TCL (Android TV) set over network debugging on TCP 5555: key events,
// text, app launches and the power state through shell commands, and a
// one-time read of the TV's serial, Android id or MAC as its hardware id.
// The RSA key lives in the device record so the TV asks the user to allow
// this computer only once. Connects are single-flight per generation; shell
// commands run one at a time in issue order.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QCoroTask>

#include "common/async/async_serial.h"
#include "data/device_item.h"
#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/tcl/adb_connection.h"

namespace brelo {

class TclAdbAttempt;

class TclAdbClient : public QObject {
  Q_OBJECT
 public:
  // `record` gives the record the pairing data goes into (none once its
  // owner is gone).
  TclAdbClient(QString host, std::function<DeviceItem*()> record, AdbConnectionFactory factory = {},
               QObject* parent = nullptr);
  ~TclAdbClient() override;

  // `silent`: only a TV that kept the key is connected; one that would ask
  // the user to allow it again is left alone (keyUnknown() then says so).
  QCoro::Task<void> connect(bool silent = false);
  bool connected() const { return m_connected; }
  bool keyUnknown() const { return m_keyUnknown; }
  QCoro::Task<void> sendKey(RemoteKey key);
  QCoro::Task<void> sendKeyCode(int code);
  QCoro::Task<void> sendText(QString text);
  QCoro::Task<void> launchApp(QString app);
  QCoro::Task<std::optional<bool>> readPowerOn();
  QCoro::Task<void> captureHwId();
  QCoro::Task<void> dispose();

  // The shell words, exposed for tests.
  static QString textCommand(const QString& text);
  static QString launchCommand(const QString& app);
  // One double-quoted shell argument.
  static QString quoteArgument(const QString& value);

  const QString& host() const { return m_host; }
  quint16 port;
  std::chrono::milliseconds handshakeTimeout{15000};
  std::chrono::milliseconds attemptBudget{23000};
  std::chrono::milliseconds quietDisconnect{2000};
  std::chrono::milliseconds keyTimeout{3000};
  std::chrono::milliseconds textTimeout{5000};
  std::chrono::milliseconds launchTimeout{8000};
  std::chrono::milliseconds powerTimeout{5000};
  std::chrono::milliseconds probeTimeout{3000};

 Q_SIGNALS:
  // The connection ended without being closed here (the TV went away).
  void connectionLost();

 private:
  QCoro::Task<void> runAttempt(int generation, std::shared_ptr<TclAdbAttempt> attempt, bool silent);
  QCoro::Task<void> connectInner(int generation, bool silent);
  void handleLost(const AdbConnection* conn);
  QCoro::Task<AdbKeyPair> loadOrCreateCrypto(bool* generated);
  void closeConnection();
  static QCoro::Task<void> disconnectQuietly(std::shared_ptr<AdbConnection> conn, std::chrono::milliseconds wait);
  QCoro::Task<QString> openShellAndCollect(QString command, std::chrono::milliseconds timeout);
  QCoro::Task<QString> shellLocked(QString command, std::chrono::milliseconds timeout);
  QCoro::Task<std::optional<QString>> runShell(QString command);
  QCoro::Task<void> markKeyApproved();
  // Writes through to the stored record and saves it; the save's result.
  QCoro::Task<std::optional<bool>> writeThrough(std::function<void(DeviceItem&)> write);
  DeviceItem* record() const { return m_record ? m_record() : nullptr; }
  int recordId() const;

  QString m_host;
  std::function<DeviceItem*()> m_record;
  AdbConnectionFactory m_factory;
  std::shared_ptr<AdbConnection> m_conn;
  bool m_connected = false;
  bool m_keyUnknown = false;
  int m_generation = 0;
  std::shared_ptr<TclAdbAttempt> m_inFlight;
  int m_inFlightGeneration = -1;
  std::shared_ptr<AsyncSerial> m_shellLock = std::make_shared<AsyncSerial>();
};

}  // namespace brelo
