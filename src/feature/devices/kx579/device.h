#pragma once
// KX-579 HDMI matrix (four inputs, four outputs, video-wall and multiview
// modes): logs in with the Sx cookie login, reads its key/value status pages
// one after another, and writes "#" command lines to "video.set" with the
// login cookie. Port names live in the application; the device's names only
// decide which rename lines go out.
#include <chrono>

#include <QPointer>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx579/constants.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx579 {

Json defaultSettings();
Json defaultPorts();
Json defaultModes();
// Category -> preset number -> {"title", "desc", "preset", "i/o"}.
Json presetCatalog();
// The catalogue categories in tab order (after "User").
inline constexpr const char* kCategories[] = {"Matrix", "Video Wall", "MultiView"};
// The first preset number of each category.
inline constexpr int kCategoryFirst[] = {0, 5, 25};

class Device : public SxSentCookieLoginDriver {
  Q_OBJECT
 public:
  Device();

  int totalPorts = 2 * kPortCount;
  // The whole pause between the pages of one pass (tests run it short).
  std::chrono::milliseconds passGap = kPassGap;

  QCoro::Task<ConnResult> login(DeviceItem record) override;

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
  // The cached names and routes rewritten from a ports map.
  Json& parseSettings(const Json& ports);

  QStringList deniedInput() const override;
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;

  // The actions of the load and save dialogs (not waited for).
  void onPressedLoadMode(int chooseId, QString ipaddr);
  void onPressedSaveMode(int chooseId);

  // One body of command lines to "video.set", with the cookie, two attempts.
  QCoro::Task<bool> sendLines(QString body);
  bool isDemo() const;

 private:
  QString statusValue(const char* key) const;
  QCoro::Task<bool> sendRenames(QString body);
};

}  // namespace brelo::kx579
