#pragma once
// KX-799 HDMI matrix processor (eight outputs, eight inputs): logs in with the
// shared Sx web login and keeps the login cookie; sends its command lines
// over HTTP (a form POST to a command path, with the cookie) or as one line
// to TCP port 5000, as the record chooses; keeps the last polled state in
// `settings` and the port table the pages draw.
#include <chrono>
#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx799 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX799"};
inline constexpr int kPortCount = 8;
inline constexpr int kPresetCount = 8;
inline constexpr quint16 kCliPort = 5000;

// How command lines reach the device.
enum class Kx799CliTransport { http, tcp };
// "Kx799CliTransport.http" / "Kx799CliTransport.tcp".
QString cliTransportText(Kx799CliTransport transport);

// The state a new driver (and the demo) starts with.
Json constructorSettings();

inline constexpr const char* kSendingCommand = "Sending command...";
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";

class Device : public SxCookieLoginDriver {
 public:
  Device();

  // The rest between name lines (tests run it short).
  std::chrono::milliseconds nameGap{1000};
  // Every input and output name, or every preset name, as one line each
  // under the loading overlay, then "Command sent".
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;
  Json userLockableMap() const override;

  // Waits of the TCP line (tests run them short).
  std::chrono::milliseconds tcpConnectTimeout{3000};
  std::chrono::milliseconds tcpTransmitWait{50};
  std::chrono::milliseconds tcpCloseTimeout{1000};
  quint16 cliPort = kCliPort;
  // Reads the device's status map; unset, a poll keeps the state it has.
  std::function<QCoro::Task<std::optional<Json>>(Device&)> statusReader;

  Kx799CliTransport cliTransport() const;
  void setCliTransport(Kx799CliTransport transport);
  QString cliTransportLabel() const;

  // One command line: over TCP, or one HTTP attempt to the path `mode`.
  // True when it went out (HTTP: status 200..299); the demo sends nothing.
  QCoro::Task<bool> postCommand(QString command, QString mode = QString());
  QCoro::Task<bool> sendTcpCli(QString command);

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings();
  Json parsePorts(const Json& settings) override;
  // Presets "1".."8" named from the polled preset names ("Preset<n>" for a
  // missing one); a preset's other fields stay.
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
  bool isDemo() const;
};

}  // namespace brelo::kx799
