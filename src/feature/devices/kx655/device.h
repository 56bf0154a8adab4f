#pragma once
// KX-655 multi-unit AV network switch: one or more managed switches driven as
// one HDMI matrix. The driver logs in to each switch of its switch list over
// the switches' CGI web API (RSA-encrypted password), polls the thirteen
// status reads of every switch into the settings document, numbers the ports
// of all switches in one global port table, and sends the routing of each
// switch as the bitmaps of its inputs. The pages hold one Device and read its
// fields directly.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "common/async/async_serial.h"
#include "common/device_driver.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_driver_parts.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx655 {

class StreamCache;

// `random` and `recordSaver` come with the hooks.
class Device : public DeviceDriver, public SwitchCgiLogin, public multi_switch::DriverHooks {
 public:
  Device();
  ~Device() override;
  QString kindId() const override { return QStringLiteral("655"); }

  // --- state (the pages read these directly) ---
  int portCount = kPorts24;
  QList<int> inputList;   // global keys of the input entries of ports(), by switch and "inPort"
  QList<int> outputList;  // global keys of the output entries, by switch and "outPort"
  // Output entries picked on the operation page before an input is chosen.
  Json& selectedOutputs();
  // True once a poll has finished; the form writes wait for it.
  bool settingsLoaded = false;
  // Set when the record's address can be neither polled nor run as demo;
  // the page shows it.
  QString addressError;

  // The process-wide preview cache (set by init unless a test gave one).
  StreamCache* streamCache = nullptr;

  // --- parameters (tests run them short) ---
  std::chrono::milliseconds requestTimeout = switch_cgi::kRequestTimeout;
  std::chrono::milliseconds routingPause = kRoutingPause;
  // Pause before the check read of the login to the record's own address.
  std::chrono::milliseconds ownAddressPause = kOwnAddressPause;

  // --- start, login, logout ---
  // Port count from the model id, the settings document from the record (with
  // the older single-switch layout migrated), the port table, privilege, lists.
  void init();
  // Logs in to every usable switch of the switch list (success when one did);
  // with none, to the record's own address. Raises when the record has no
  // user name or password, or a switch's modulus cannot be used.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // The five login steps against one switch.
  QCoro::Task<ConnResult> loginToSwitch(QString address, QString user, QString password);
  // 1 done, 0 another status, -1 the request failed or did not decode
  // (setStatusInfo and setToken0 as SwitchCgiLogin has them).
  QCoro::Task<int> getModulusForSwitch(QString address) { return SwitchCgiLogin::getModulus(std::move(address)); }
  QCoro::Task<int> sendToken0ToSwitch(QString address) { return SwitchCgiLogin::sendToken0(std::move(address)); }
  QCoro::Task<int> getModulus(DeviceItem record) { return getModulusForSwitch(record.ipaddr); }
  QCoro::Task<int> sendToken0(DeviceItem record) { return sendToken0ToSwitch(record.ipaddr); }
  // Ends the session on every usable switch: 1 all done, otherwise 0 or -1
  // from the last that failed.
  QCoro::Task<int> logout();

  // --- polling ---
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings();
  // Rebuilds ports() from the document and gives a copy.
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
  // Decides the privilege from switch 1's accounts; saves the record when it
  // changed. False when switch 1 has no account list (the privilege stays).
  QCoro::Task<bool> updateUserOperationMode();
  void updateLists();
  // The status record of switch 1, or an empty map.
  Json getPrimarySwitchData() const;

  // --- views ---
  QString getPortName(const Json& entry) const;
  QStringList parseConnectedPorts(const Json& entry) const;
  Outmaps generateOutmaps(const QList<int>& outPorts) const;
  Json& parseSettings(const Json& portTable);
  QString setPostStringForSwitch(int mode, int switchId) const;
  int getPortOffsetForSwitch(int switchId) const;
  int getLocalPortIndex(int globalIndex, int switchId) const;
  QString privilege() const;
  bool isAdmin() const;
  bool isDemo() const;
  // The mode switch 1 runs.
  int activeMode() const;
  // The mode a routing page writes in: the running one for an admin, 1 for a user.
  int routingMode() const;

  // --- writes ---
  // Makes the port table's routing the bitmaps of every switch (as `mode`,
  // kept as that mode's snapshot), holds off polls for `routingPause` and
  // posts each usable switch its routing, one after the other. While a write
  // is on the wire further ones merge and only the latest routing goes out.
  // The local part is done when the call returns. True when every post made
  // answered 200.
  QCoro::Task<bool> sendRouting(int mode);

  // POSTs a form body to a write command of `address`. True on status 200
  // (and on the demo address, without traffic). Before the first poll has
  // finished nothing is sent: false, and the page is told.
  QCoro::Task<bool> postSetting(QString body, QString address, QString command, QPointer<PageContext> context = {});
  // Loads preset index + 1 into every switch that has a status record and
  // sends each usable switch its routing. True when every post answered 200.
  QCoro::Task<bool> loadModeOnPressed(int index);
  // The routing body of the whole port table in `mode`.
  QString setPostString(int mode) const;
  // Preset names 1..8 to every usable switch, switch after switch; one result per post.
  QCoro::Task<QList<bool>> sendPresetNames(Json modes, QPointer<PageContext> context);
  bool hasRemoteSetPresetNames() const override { return true; }
  // True when every name was taken.
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;
  struct PortModeResult {
    bool success = false;
    QString error;  // "Port not found in any switch", "Switch not found", or why the switch did not take it
    int switchId = 0;  // whose port list reply now holds the change (when found)
  };
  // New name and type ("Input", "Output", "Mgmt") of the port at a global
  // index, in the cache at once and on its switch.
  QCoro::Task<PortModeResult> setPortMode(QString name, int globalIndex, QString type);
  // "add", "edit" or "delete" on switch 1's accounts. `password` is the typed
  // one: it travels only RSA-encrypted under the login's modulus, so add and
  // edit are refused without one. True when the switch answered 200.
  QCoro::Task<bool> manageAccount(QString action, QString user, std::optional<QString> password = std::nullopt,
                                  std::optional<QString> priv = std::nullopt, QPointer<PageContext> context = {});
  // Starts the reboot of every usable switch; false when one could not be started.
  bool reboot();
  std::chrono::milliseconds portEditTimeout = kPortEditTimeout;

  // --- record ---
  // `savemodelist`, `portnamelist` and `modenamelist` from the document.
  void writeStateToRecord();

 private:
  struct RoutingBatch;
  struct RecordedTexts;
  struct DecodedReads;
  struct LastPoll;
  // How one switch's reads went: every reply as the last poll's over a
  // document untouched since (left as it is), stored, or not read whole.
  enum class SwitchRead { repeated, stored, incomplete };
  QCoro::Task<SwitchRead> pollSwitch(std::int64_t id, QString address);
  QCoro::Task<bool> postRouting(int mode, std::set<std::int64_t> routedBefore);
  QCoro::Task<void> rebootSwitch(QString id, QString address);
  void pauseRefresh(std::chrono::milliseconds pause);
  void refuseNotLoaded(const QPointer<PageContext>& context, const QString& what);
  // Switches whose cached routing holds a route.
  std::set<std::int64_t> switchesWithRoutes() const;

  std::unique_ptr<Json> m_selectedOutputs;
  AsyncSerial m_routingChain;
  std::shared_ptr<RoutingBatch> m_pendingRouting;
  // Reboot posts and the logout take turns: a logout right after a reboot
  // (the page closes at once) must not end the session the reboot needs.
  AsyncSerial m_sessionChain;
  // Switches that hold a route by the last poll or write: a routing edit made
  // in the cache before the write still clears them.
  std::set<std::int64_t> m_routedOnSwitch;
  std::unique_ptr<RecordedTexts> m_recorded;
  std::unique_ptr<DecodedReads> m_decoded;
  std::unique_ptr<LastPoll> m_lastPoll;
};

}  // namespace brelo::kx655
