#pragma once
// KX-551 HDMI matrix (eight inputs, eight outputs): logs in by reading the
// matrix's account list and checking the typed credentials locally, reads
// its whole state from one ";" status reply, and writes "#" command lines
// (routing, audio, CEC, port and preset names) by form POST.
#include <chrono>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>

#include "common/device_driver.h"
#include "feature/devices/kx551/constants.h"
#include "feature/devices/kx551/parser.h"

namespace brelo::kx551 {

Json defaultSettings();
Json defaultPorts();
Json defaultModes();

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override { return QStringLiteral("551"); }

  // The rest between preset-name lines (tests run it short).
  std::chrono::milliseconds presetNameGap{500};

  // success, nameOrPassError or failed.
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // The settings map, or none when the matrix answered another status than 200.
  QCoro::Task<std::optional<Json>> readAllSettings();
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;

  QStringList deniedInput() const override;
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;

  // One command line POSTed to `path` ("video.set", "audio.set", "cec.set").
  QCoro::Task<bool> sendCommand(QString path, QString line);
  bool isDemo() const;
};

}  // namespace brelo::kx551
