#pragma once
// KX-734 multi-unit AV network switch: the driver. One record stands for one
// or more switches linked by trunk ports, each logged in over the switches'
// CGI web API (RSA-encrypted password). Routing an input to an output gives
// the output port the input's VLAN. The driver keeps every switch's status
// replies in its settings (keyed by switch id), the port model built from
// them (keyed by global port index), and queues each write in its command
// queue, 250 ms apart.
#include <array>
#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QStringList>

#include "common/command_queue.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/kx734/constants.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "feature/devices/local_model/switch_writes.h"

namespace brelo::kx734 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX734"};

class Device : public DeviceDriver, public SwitchCgiLogin {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("734"); }
  Json userLockableMap() const override;
  CommandQueue* commandQueue() override { return &m_commandQueue; }

  // --- Login and logout.
  // Logs in to every usable switch of the switch list (success when one did);
  // with none, to the record's own address. Raises when the record has no
  // user name or password, or a switch's modulus cannot be used.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  QCoro::Task<ConnResult> loginToSwitch(QString address, QString user, QString password);
  using SwitchCgiLogin::getModulus;
  using SwitchCgiLogin::sendToken0;
  // 1 every switch logged out; otherwise 0 or -1 from the last that failed.
  QCoro::Task<int> logout();

  // --- Start-up and the settings map.
  // Restores the settings from the record (or keeps the defaults), makes the
  // first switch from the record's address, fills placeholder data, builds the ports.
  void init();
  void ensureOptionsInitialized();
  void updateUserOperationMode();
  static std::optional<int> switchIdFrom(const Json& value);
  // The settings map itself without an id; else a fresh map of its own under the id.
  Json& switchSettingsFor(std::optional<int> switchId);
  // switchSettings[path]["data"]["ports"], made a list when it is not one.
  static Json& ensureEndpointPortsList(Json& switchSettings, const char* path);
  // The ports listed before the first entry with this id (all of them when none has it).
  int offsetOfSwitch(int switchId) const;

  // --- Status read: four GETs per switch, one re-login on "notAuth".
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;

  // --- Port model.
  Json parsePorts(const Json& settings) override;
  // parsePorts without handing back a copy of the new ports.
  void rebuildPorts(const Json& settings);
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json&) override { return modes(); }
  // The port model written back into the cached replies and "portConfig".
  void parseSettings();
  void updateLists();
  QString getPortName(const Json& record) const;
  // "Input", "Output" or "Switch" of a port index or a port record.
  QString parsePortMode(const Json& value) const;
  QStringList parseConnectedPorts(int portIndex) const;

  // --- Writes.
  struct PortLocation {
    int switchId = 1;
    QString switchIp;
    int localPort = 0;
  };
  PortLocation getSwitchPortInfo(int port);
  // Applies the routes (output -> input, in order) to the model and queues one
  // membership write per route on the output's switch; false when a value of
  // the model is mistyped (nothing raises out of it).
  bool sendRouting(const std::vector<std::pair<int, int>>& routes);
  // The output back on VLAN 1, queued under the output's routing key so a
  // route and an unroute of one output never overtake each other.
  bool unrouteOutput(int port);
  static QString routingKey(int switchId, int output) { return multi_switch::outputRoutingKey(switchId, output); }
  // The queue key of putting output `port` (its index in the port table) back into VLAN 1.
  static QString unrouteKey(int port) { return QStringLiteral("updatePortVlanMembership_%1_remove").arg(port); }
  QCoro::Task<bool> updatePortVlanMembership(int port, int vlan, std::optional<QString> switchIp = std::nullopt);
  QCoro::Task<bool> updatePortMode(int port, int mode, int pvid, QString switchIp);
  QCoro::Task<Json> setPortMode(QString descp, int port, QString mode);
  QCoro::Task<bool> updatePortName(int port, QString descp, std::optional<QString> switchIp = std::nullopt);
  QCoro::Task<bool> createVlan(QList<int> vlans, std::optional<QString> switchIp = std::nullopt);
  QCoro::Task<bool> saveConfiguration();
  // True when a reboot request was started on a switch (a demo record's
  // switches count as rebooted); the answers are not awaited.
  bool reboot();
  QCoro::Task<bool> postSetting(QString body, QString switchIp, QString url);
  QCoro::Task<bool> fetchPortNames();
  void patchInputVlanInSettings(int port, int vlan, std::optional<int> switchId);
  void patchPortDescpInSettings(int port, const QString& descp, std::optional<int> switchId);
  void patchPortEntry(const std::string& key, const Json& patch);

  int defaultPortCount = kDefaultPortCount;
  Json inputList = Json::array();
  Json outputList = Json::array();
  QList<int> linkedPorts;
  QList<int> selectedOutputs;
  bool settingsLoaded = false;
  std::map<int, int> outputVlans;
  static constexpr std::chrono::milliseconds kLoginPause{1000};
  // Pause between the login form and the check read.
  std::chrono::milliseconds loginPause = kLoginPause;

 private:
  QCoro::Task<void> readSwitch(int switchId, QString address);
  bool isDemoRecord() const;
  // The record's texts from the settings and presets, each encoded again only
  // when its document differs from the one it was last encoded from.
  void recordTexts();
  CommandQueue m_commandQueue;

  // Per switch and status path, the last reply and what it decoded to.
  std::map<int, std::array<multi_switch::ReplyMemo, std::size(kStatusPaths)>> m_lastReplies;
  Json m_recordedSettings;
  QString m_recordedSettingsText;
  Json m_recordedModes;
  QString m_recordedModesText;
  // What the last whole poll left: the write counts at its end, the ports it
  // built and the output VLANs it found. A poll whose every reply is the one
  // before, over state nobody wrote since, changes nothing of that.
  struct LastPass {
    bool valid = false;
    WriteCounts writes;
    Json ports;
    std::map<int, int> outputVlans;
  };
  LastPass m_lastPass;
  // False once a switch of the running poll wrote its replies, or did not
  // come to them (an error, a new login).
  bool m_pollKept = true;
  bool m_pollWhole = true;
};

}  // namespace brelo::kx734
