#pragma once
// KX-778 multiview processor (four outputs, four inputs): logs in with the
// shared Sx web login and keeps the login cookie for the routing writes;
// decodes its Sx binary status block into `settings` (routing, on/off,
// formats, audio), keeps the port table and presets the pages draw, and
// carries the device's table of factory presets.
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include "feature/devices/local_model/sx_binary_status.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx778 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX778"};
inline constexpr int kPortCount = 4;
inline constexpr int kPresetCount = 8;
// A stored map this small is no status of this model.
inline constexpr size_t kSmallMapKeys = 9;

// The slots of the status block this model uses.
const sx_status::Layout& statusLayout();
// The map a new driver (and the demo) starts with.
Json constructorSettings();
// What a failed poll leaves when the map it had was not a status.
Json fallbackSettings();
// Category -> preset number text -> {"title", "desc", "preset", "i/o"}.
Json factoryPresets();
// The status map of one block (names as `previous` had them), or none when
// the block is not whole.
std::optional<Json> parseStatus(const QByteArray& block, const Json& previous);

inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";

class Device : public SxCookieLoginDriver {
 public:
  Device();

  // The rests between name lines (tests run them short).
  std::chrono::milliseconds portNameGap{750};
  std::chrono::milliseconds presetNameGap{500};

  const Json& factoryPresetTable() const;
  // Reads the status block (on status 200); unset, a poll reads nothing.
  std::function<QCoro::Task<std::optional<QByteArray>>(Device&)> statusReader;

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings();
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
  bool isDemo() const;

  // The changed input and output names (of ports 1 to 4) and preset names,
  // one line each; a sent name becomes the device's. "Command sent" when
  // every line went out, else "Command failed".
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;

 private:
  struct NameLine {
    const char* list;     // in settings["name"]
    int index;            // counted from 0
    QString line;
    const char* path;
    QString name;
  };
  QCoro::Task<bool> sendNames(QList<NameLine> lines, std::chrono::milliseconds gap, QPointer<PageContext> context);
};

}  // namespace brelo::kx778
