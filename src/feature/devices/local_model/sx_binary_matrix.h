#pragma once
// The driver of the 16×16 HDMI matrices whose state is an Sx binary status
// block (KX-586, KX-503): the default status, the ports derived from the
// status at every poll, the presets kept in the application and the port
// renames sent as "#name" lines. Each model supplies its status keys and
// audio commands. The status read itself sits behind a seam: no page says
// where these models publish their block, so the default reader keeps the
// status and only the ports follow it; a model plugs its reader in once its
// block layout is known (the parser is `sx_status::parseSxStatusBlock`).
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo {

namespace sx_binary {

inline constexpr int kPorts = 16;
inline constexpr int kPresets = 16;
inline constexpr int kDevicePresets = 8;
inline constexpr int kEdids = 24;
// Every port at once.
inline constexpr int kAllPorts = 255;

namespace paths {
inline constexpr const char* kRouting = "video_set";
inline constexpr const char* kOutput = "output.set";
inline constexpr const char* kVideo = "video.set";
inline constexpr const char* kInput = "input.set";
inline constexpr const char* kPreset = "preset.set";
}  // namespace paths

namespace keys {
inline constexpr const char* kSource = "source_mx";
inline constexpr const char* kOnOffIn = "onoff_in";
inline constexpr const char* kOnOffOut = "onoff_out";
inline constexpr const char* kName = "name";
inline constexpr const char* kEdids = "edids";
inline constexpr const char* kCurrentEdid = "currentEdid";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kPresetNames = "presets";
}  // namespace keys

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";
inline constexpr const char* kSendingCommand = "Sending command...";
}  // namespace texts

// What one model's status and audio page look like.
struct Model {
  const char* kindId;
  // Status keys in block order.
  std::vector<const char*> statusKeys;
  // Keys that start as zeros (the rest of the on/off keys start as ones).
  std::vector<const char*> zeroKeys;
  // Audio page: source list key and the command words of its columns.
  const char* audioSourceKey;
  const char* audioSourceCommand;
  const char* audioHdmiCommand;
  // The ARC column (none on a model without it); Dec and ARC then exclude each other.
  const char* arcKey = nullptr;
  // Source labels: the input names (else "HDMI" and the number).
  bool sourceLabelsFromInputs = false;
};

// The model's status when the driver is built: on/off lists of ones (the
// zero keys of zeros), source lists 0 to 15, and the names.
Json defaultStatus(const Model& model);

}  // namespace sx_binary

class SxBinaryMatrix : public SxSentCookieLoginDriver {
  Q_OBJECT
 public:
  // The status read of one poll: the new status, or none to keep the one held.
  using StatusReader = std::function<QCoro::Task<std::optional<Json>>(SxBinaryMatrix&)>;
  explicit SxBinaryMatrix(const sx_binary::Model& model);

  const sx_binary::Model& model() const { return m_model; }
  // The overlay's cancel request.
  bool delayTimer = false;
  // The pause after each rename post (tests run it short).
  std::chrono::milliseconds nameGap{1000};
  // How long a page's change holds the poll back.
  std::chrono::milliseconds changeHold{1000};
  // Stores the record (default: the device store).
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

  bool isDemo() const;
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  Json parsePorts(const Json& settings) override;
  bool hasDelayTimer() const override { return true; }
  // "#" starts the next command line on the device.
  QStringList deniedInput() const override;
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;

  void setStatusReader(StatusReader reader) { m_reader = std::move(reader); }

 private:
  void takePresetNames();

  sx_binary::Model m_model;
  StatusReader m_reader;
};

}  // namespace brelo
