#pragma once
// KX-574/KX-371 audio matrix mixer: one driver for both models. Its login
// checks that the mixer's message port opens; a status read connects to the
// same port and takes over the routing and levels the mixer pushes; every
// change goes out as one command on a fresh connection (sendMixerCommand).
#include <chrono>

#include <QPointer>
#include <QTcpSocket>

#include "common/basic_driver.h"
#include "common/json.h"
#include "feature/devices/kx371/constants.h"

namespace brelo::kx371 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX574", "/MainPageKX371"};

struct LoginOptions {
  quint16 port = kMixerPort;
  int attempts = 4;
  std::chrono::milliseconds connectTimeout{2000};
  std::chrono::milliseconds closeTimeout{1000};
  std::chrono::milliseconds settle{350};
};

struct StatusReadOptions {
  quint16 port = kMixerPort;
  std::chrono::milliseconds connectTimeout{2000};
  std::chrono::milliseconds readTimeout{8000};
  std::chrono::milliseconds closeTimeout{1000};
  // A whole status is a few dozen kilobytes; a mixer that sends more than
  // this (lines or one endless line) floods, and the read ends there.
  qsizetype maxStatusChars = 1 << 20;
};

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return m_kindId; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  Json userLockableMap() const override;

  // Model counts from the record's model id, then the stored documents
  // repaired: port maps rebuilt to the model's counts, group "0" rewritten.
  void initSettings();

  bool hasGetAllSettings() const override { return true; }
  // One status read from `device`'s address into this object's ports; one at
  // a time, never after dispose(). Never raises.
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // The ports, with "show" filled in where missing.
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
  bool hasRemoteSetPortNames() const override { return true; }
  // Names live only in the application: nothing is sent.
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;

  // See kx371::generateCommand (parser.h), over this object's ports.
  QString generateCommand(const QStringList& arguments, const QString& command, const QString& commandSet) const;

  // Final: later reads are refused, a read under way stops.
  void dispose();

  int levelControlCount = 32;
  bool isRefreshing = false;
  bool isDisposed = false;
  // Protocol number of each input ("inputs") and output ("outputs") index.
  Json ioTables;

  // Tests shorten the waits and move the port.
  static LoginOptions& loginOptions();
  static StatusReadOptions& statusReadOptions();

 private:
  QString m_kindId = QStringLiteral("371");
  QPointer<QTcpSocket> m_readSocket;
};

// The device's command set ("tcp" when none is stored).
QString commandSet(const Json& settings);
bool isKnownCommandSet(const QString& set);

}  // namespace brelo::kx371
