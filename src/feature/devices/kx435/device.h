#pragma once
// KX-435 HDMI matrix (four inputs, eight outputs, POC on outputs 1 to 4):
// logs in with the Sx web login and keeps its cookie, posts "#" command
// lines with it through postSetting, keeps the sources of outputs 1 to 4 and
// sends only the names that differ from what the device last reported.
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx435 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX435"};
inline constexpr int kInputs = 4;
inline constexpr int kOutputs = 8;
// Outputs with a source of their own.
inline constexpr int kRouted = 4;
inline constexpr int kPresets = 8;

namespace paths {
inline constexpr const char* kOutput = "output.set";
inline constexpr const char* kInput = "input.set";
inline constexpr const char* kPreset = "preset.set";
}  // namespace paths

namespace keys {
inline constexpr const char* kBinary = "binary";
// The device's own spelling.
inline constexpr const char* kSources = "out_souece";
inline constexpr const char* kName = "name";
}  // namespace keys

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kChangeFailed = "Change failed";
inline constexpr const char* kPostLog = "postSetting: ";
}  // namespace texts

Json defaultSettings();

class Device : public SxLoginDriver {
  Q_OBJECT
 public:
  Device();

  // Set by a successful login; never stored.
  QString cookie;

  bool isDemo() const;
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  bool hasGetAllSettings() const override { return true; }
  // No page gives this model's status read: the poll keeps the status and
  // derives the ports from it.
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  Json parsePorts(const Json& settings) override;
  QStringList deniedInput() const override;

  // Posts `command` to "<group><ms>" with the cookie: true on status 200;
  // shows "Command sent" or "Change failed".
  QCoro::Task<bool> postSetting(QString command, QString group, QString ip);

  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;
  QCoro::Task<void> onPressedLoadMode(int chooseId, QString ipaddr);
  QCoro::Task<void> onPressedSaveMode(int chooseId, QString ipaddr);

 private:
  QCoro::Task<void> sendPreset(int chooseId, QString ipaddr, bool save);
};

using DevicePtr = std::shared_ptr<Device>;

}  // namespace brelo::kx435
