#pragma once
// KX-332 HDMI matrix (eight inputs, eight outputs) over its LGI web
// interface: every operation is one GET whose path is the command. Logs in
// with the scrambled LGI query, reads the "&" status answer, renames ports
// and routes outputs one request at a time. Presets are snapshots of the
// status kept in the application.
#include <functional>

#include <QPointer>

#include "common/device_driver.h"
#include "common/json_fwd.h"
#include "feature/devices/kx332/constants.h"

namespace brelo::kx332 {

inline constexpr const char* kLoginPath = paths::kLogin;

// The LGI query: the offset digit, then a + code - index for each character of
// the user name, ",", and the same for the password.
QString lgiQuery(const QString& user, const QString& password, int offset);

Json defaultSettings();
Json defaultPorts();

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override { return QStringLiteral("332"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // The offset draw (0 to 8); tests fix it.
  static std::function<int()>& offsetSource();
  // Stores the record after a preset save (default DeviceData::updateDevice).
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // The status record of `key`; on a failed read the previous one, its
  // sources one lower, so the caller's shift restores it.
  QCoro::Task<Json> getSettings(QString key);
  // Sources "i1".."i8" from 0-based to 1-based.
  Json& parseResponse(Json& settings);
  Json parsePorts(const Json& settings) override;
  Json& parseSettings(const Json& ports);
  QStringList deniedInput() const override;

  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;

  // One input to the given outputs (positions, in order): true when any
  // request succeeded.
  QCoro::Task<bool> route(QStringList outputs, QString input);
  QCoro::Task<void> saveModeOnPressed(int chooseId, QPointer<PageContext> context);
  QCoro::Task<void> loadModeOnPressed(int chooseId, QPointer<PageContext> context);
  bool isDemo() const;
};

}  // namespace brelo::kx332
