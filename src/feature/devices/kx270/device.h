#pragma once
// KX-270 multi-unit AV network switch on a form web UI: the driver. Its web session (the form
// login of each switch, the per-switch session cookie, the test of an answer's session), the
// status read of every switch (the VLAN table and two scraped pages) into the settings document
// (one block of page data per switch), and the port table derived from that document.
#include <chrono>
#include <map>
#include <optional>

#include <QList>
#include <QStringList>
#include <memory>

#include "common/command_queue.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "feature/devices/local_model/switch_writes.h"
#include "services/shared_http_service.h"

namespace brelo::kx270 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX270"};

namespace paths {
inline constexpr const char* kLogin = "/goform/login";
inline constexpr const char* kLoginPage = "/login.asp";
}  // namespace paths

// The switch's own spelling of the first cookie name.
inline constexpr const char* kCookiePrefix = "BROSWERLANG=en; SESSIONID=";

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("270"); }
  // Its page leaves the switches logged in when the application is paused,
  // as when it is hidden; detached and inactive log out.
  static constexpr bool kPausedIsHidden = true;
  Json userLockableMap() const override;
  CommandQueue* commandQueue() override { return &m_commandQueue; }

  // Logs in to every usable switch of the switch list (success when one did);
  // with none, to the record's own address (failed for the demo address).
  // Raises when the record has no user name or password.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // success, failed or exception; never raises for network trouble.
  QCoro::Task<ConnResult> loginToSwitch(QString address, QString user, QString password);
  // Drops the switch's session and logs in again with the record's credentials.
  QCoro::Task<bool> recoverAuthForSwitch(QString address);
  // True when the answer came from a logged-in session.
  static bool checkAuth(const HttpResponse& response);
  // The headers of every request to the switch after its login.
  HttpRequestHeaders getHeaders(const QString& address) const;
  // The switches' JavaScript-style object text decoded; an empty map for HTML
  // or text that does not decode.
  static Json safeJsonDecode(const QString& text);
  static QString normalizeSwitchIp(const Json& value);
  static QString normalizeSwitchIp(const QString& value) { return value.trimmed(); }

  // The settings document and the port table from the record (or placeholder data).
  void init();
  void ensureOptionsInitialized();

  bool hasGetAllSettings() const override { return true; }
  // Every switch's VLAN table and port VLAN page (from the second read on
  // also its port page) into its page data; the port table rebuilt; the
  // document written into the record. Never raises.
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<bool> fetchPortConfig();
  // The port table rebuilt from `settings`.
  Json parsePorts(const Json& settings) override;
  // The same, into `ports()` without handing back a copy.
  void rebuildPortTable(const Json& settings);
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json&) override { return modes(); }
  // The port table written back into the page data.
  void parseSettings();
  void updateLists();
  // The stored page data of a switch (made a map when it is none).
  Json& switchSettingsFor(int switchId);
  // The "ports" list of a block of `switchData`, made a list when it is none.
  static Json& ensureEndpointPortsList(Json& switchData, const char* key);

  // --- Writes: applied locally first, then one form POST to the owning switch.
  struct PortLocation {
    int switchId = 1;
    QString switchIp;
    int localPort = 0;
  };
  PortLocation getSwitchPortInfo(int port);
  // Routes each output to its input (queued per output); false when it raised.
  QCoro::Task<bool> sendRouting(std::map<int, int> routes);
  // An output back on VLAN 1, queued under the output's routing key, so a
  // route and a disconnect of one output never overtake each other.
  bool disconnectOutput(int port);
  QCoro::Task<bool> updatePortVlanCfg(int port, int portMode, int pvid, QString switchIp = {},
                                      QList<int> taggedVlans = {}, QList<int> untaggedVlans = {});
  QCoro::Task<bool> createVlan(QList<int> vlanIds, QString switchIp = {});
  QCoro::Task<Json> setPortMode(QString descp, int port, QString portType);
  QCoro::Task<bool> updatePortName(int port, QString name, QString switchIp = {});
  int getTransmitterVlanId(int port) const;
  void patchPortEntry(const std::string& portKey, const Json& patch);
  void patchInputVlanInSettings(int port, int vlanId, std::optional<int> switchId);
  void patchPortDescpInSettings(int port, const QString& descp, std::optional<int> switchId);
  QString getPortName(const Json& portRecord) const;
  QStringList parseConnectedPorts(int port) const;
  QCoro::Task<bool> fetchPortNames() { return fetchPortConfig(); }
  // The queue key of an output's routing writes.
  static QString routingKey(int switchId, int output) { return multi_switch::outputRoutingKey(switchId, output); }

  // --- Save, reboot, logout.
  QCoro::Task<bool> saveConfiguration() { return saveConfig(); }
  QCoro::Task<bool> saveConfig();
  // Waits until the command queue has drained, then saves.
  QCoro::Task<bool> saveWhenQueueDrained();
  // True when a reboot request went to at least one switch (or every switch is a demo one).
  bool reboot();
  QCoro::Task<int> logout();
  static bool isSessionExpiredResponse(const HttpResponse& response);
  std::optional<QString> lastSaveError;
  bool saveAgain = false;
  QList<int> selectedOutputs;
  // Save timeouts (tests shorten them).
  std::chrono::milliseconds saveSendTimeout{15000};
  std::chrono::milliseconds saveReceiveTimeout{30000};

  // Normalised switch address -> Cookie header value of its session.
  std::map<QString, QString> sessionCookies;
  int defaultPortCount = 24;
  Json inputPorts = Json::array();
  Json outputPorts = Json::array();
  QList<int> linkUpPorts;
  bool settingsLoaded = false;
  // Per output's global index, the VLAN it carries.
  std::map<int, int> outputVlanIds;
  static constexpr std::chrono::milliseconds kLoginPause{1000};
  // Wait before every login of a switch.
  std::chrono::milliseconds loginPause = kLoginPause;

 private:
  // One request to a switch, sent again once after a re-login when its session had expired;
  // none when the switch is given up for this read.
  QCoro::Task<std::optional<HttpResponse>> switchRequest(int switchId, QString address, bool post, QString path,
                                                         QString body, QString label);
  QCoro::Task<void> readSwitch(int switchId, QString address);
  QCoro::Task<void> readPortConfig(int switchId, QString address);
  // One form POST to a switch with its headers, redirects not followed: the
  // status, or the error text when the request failed.
  struct FormReply {
    int status = 0;
    QString error;
  };
  QCoro::Task<FormReply> sendForm(QString address, QString path, HttpBody body, QString contentType);
  QCoro::Task<bool> formPost(QString operation, QString address, QString path, HttpBody body);
  QCoro::Task<bool> saveRun();
  QCoro::Task<bool> saveConfigImpl();
  QCoro::Task<bool> saveConfigForSwitch(int switchId, QString address);
  QCoro::Task<HttpResponse> postSave(QString address);
  QCoro::Task<bool> acceptSave(int switchId, QString address, HttpResponse response, bool afterRelogin);

  struct SaveFlight;
  std::shared_ptr<SaveFlight> m_saveInFlight;

  // Per switch, the last answers of its three status reads and what they were made into.
  struct SwitchReplies {
    multi_switch::ReplyMemo vlanTable;
    multi_switch::ReplyMemo vlanPorts;
    multi_switch::ReplyMemo portConfig;
  };
  std::map<int, SwitchReplies> m_lastReplies;

  // The documents the record's texts were last encoded from, and those texts.
  Json m_recordedSettings;
  QString m_recordedSettingsText;
  Json m_recordedModes;
  QString m_recordedModesText;

  CommandQueue m_commandQueue;
};

}  // namespace brelo::kx270
