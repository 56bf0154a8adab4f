#pragma once
// KX-702 HDMI matrix (four inputs, four outputs): logs in with the Sx web
// login and keeps its cookie; port and preset names go to the device as one
// "#name" body each, posted with the cookie. Its page offers the name
// editors and the preset load and save dialogs.
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx702 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX702"};
inline constexpr int kPorts = 4;
inline constexpr int kPresets = 8;

namespace paths {
inline constexpr const char* kRouting = "video_set";
}  // namespace paths

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";
inline constexpr const char* kPresetPrefix = "#preset:";
inline constexpr const char* kLoadSuffix = "exe=0";
inline constexpr const char* kSaveSuffix = "exe=1";
inline constexpr const char* kLoadTitle = "Load Preset";
}  // namespace texts

class Device : public SxLoginDriver {
  Q_OBJECT
 public:
  Device();

  // Set by a successful login; never stored.
  QString cookie;

  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // The shared symbols less "_", and the blank.
  QStringList deniedInput() const override;
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;

 private:
  QCoro::Task<bool> sendNames(QString body, QPointer<PageContext> context);
};

using DevicePtr = std::shared_ptr<Device>;

}  // namespace brelo::kx702
