#pragma once
// KX-519/KX-765 HDMI-port AV network switch: the driver. Logs in over the
// switch's RSA web login, reads the switch's whole state in one batch per
// poll into the `settings` cache, derives the port map and lists the pages
// draw, and sends routing, mode recalls, port edits, accounts and the reboot.
// The pages hold one Device and read its fields directly.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "common/async/async_serial.h"
#include "common/device_driver.h"
#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/parser.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_driver_parts.h"

namespace brelo::kx519 {

// `random` and `recordSaver` come with the hooks.
class Device : public DeviceDriver, public SwitchCgiLogin, public multi_switch::DriverHooks {
 public:
  Device();
  ~Device() override;
  QString kindId() const override { return m_kindId; }

  // --- state (the pages read these directly) ---
  int portCount = kPorts24;
  QList<int> inputList;   // port indexes of the input entries of ports(), by "inPort"
  QList<int> outputList;  // port indexes of the output entries, by "outPort"
  QList<int> linkupList;  // indexes of the ports whose link is up
  QList<int> selectedOutputs;
  // True once a poll has stored the switch's replies; writes wait for it.
  bool settingsLoaded = false;

  // The entry of ports() for a port index, or a null value.
  const Json& portEntry(int port) const;

  // --- parameters (tests run them short) ---
  std::chrono::milliseconds requestTimeout = kRequestTimeout;
  std::chrono::milliseconds portEditTimeout = kPortEditTimeout;
  std::chrono::milliseconds routingPause = kRoutingPause;

  // --- start, login, logout ---
  // Port count from the model id, the cache from the record (or the default
  // layout), the port map, privilege and lists.
  void init();
  // success, failed, nameOrPassError or exception; never raises. Without a
  // user name and password, or without a hexadecimal modulus from the
  // switch, nothing is posted and the login fails.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  QCoro::Task<int> getModulus(DeviceItem record) { return SwitchCgiLogin::getModulus(record.ipaddr); }
  QCoro::Task<int> sendToken0(DeviceItem record) { return SwitchCgiLogin::sendToken0(record.ipaddr); }
  // 1 logged out (or demo), 0 another status, -1 the request failed.
  QCoro::Task<int> logout();

  // --- polling ---
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  QCoro::Task<void> getAllSettings();
  // Rebuilds ports() from the cache and gives a copy.
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json&) override { return modes(); }
  // Decides the privilege from the cached accounts; saves the record when it changed.
  QCoro::Task<void> updateUserOperationMode();
  void updateLists();

  // --- views ---
  Outmaps generateOutmaps(int input) const;
  // Writes the bit fields of every input of `portsMap` (from ports()) into the cache.
  Json& parseSettings(const Json& portsMap);
  QStringList parseConnectedPorts(int port) const;
  QList<bool> setLinkupGraphic() const;
  QList<int> filterDevice(const QString& filter) const;
  QString privilege() const;
  bool isAdmin() const;
  bool isDemo() const;
  int activeMode() const;
  QString setPostString(int mode) const;

  // --- writes ---
  // Makes the cached routing of `mode` the one sent, pauses polling for
  // `pause` and posts it. Posts are one at a time; while one is on the wire
  // further requests merge and only the latest routing goes out. True when
  // the switch answered 200.
  QCoro::Task<bool> sendRouting(int mode, QPointer<PageContext> context = {});
  QCoro::Task<bool> sendRouting(int mode, QPointer<PageContext> context, std::chrono::milliseconds pause);
  // Sends the routing that remains after a disconnect as `mode`, leaving the
  // cached active mode as it is (a plain user sends mode 1 from any mode).
  QCoro::Task<bool> sendDisconnect(int mode, QPointer<PageContext> context, std::chrono::milliseconds pause);
  // Recalls mode index + 1 (a user may recall mode 1 only). True when the
  // switch took it (always on the demo address).
  QCoro::Task<bool> loadModeOnPressed(int index);
  // New name and role ("Input", "Output", "Mgmt") of one port, cached first.
  // True when the switch answered 200.
  QCoro::Task<bool> setPortMode(QString name, int port, QString role);
  // "add", "edit" or "delete". `password` is the typed one: it is sent only
  // RSA-encrypted under the login's modulus, so add and edit are refused
  // without one. True when the switch took the change.
  QCoro::Task<bool> manageAccount(QString action, QString user, std::optional<QString> password = std::nullopt,
                                  std::optional<QString> priv = std::nullopt, QPointer<PageContext> context = {});
  // Starts the reboot request; false when it cannot be sent.
  bool reboot();
  // POSTs a form body to a write command. True on status 200 (and on the
  // demo address, without traffic); refused before the first poll.
  QCoro::Task<bool> postSetting(QString body, QString address, QPointer<PageContext> context = {},
                                QString command = QLatin1String(commands::kRoutingEdit));
  // Gives the ports the default layout without names, in the cache and on
  // the switch. True when the switch took all three edits.
  QCoro::Task<bool> resetPorts();

  // --- record ---
  // `portnamelist` and `modenamelist` from the cache.
  void writeStateToRecord();
  // The record written and stored (nothing stored on the demo address).
  QCoro::Task<bool> saveRecord();

 private:
  struct RoutingBatch;
  QCoro::Task<bool> postRouting(int mode, QPointer<PageContext> context);
  // A write asked for before the first poll: logged, and the page told.
  void refuseNotLoaded(const QPointer<PageContext>& context, const QString& what);
  void pauseRefresh(std::chrono::milliseconds pause);

  QString m_kindId = QStringLiteral("519");
  AsyncSerial m_routingChain;
  std::shared_ptr<RoutingBatch> m_pendingRouting;
  // What the last poll left: the reply texts the settings hold decoded, the
  // write counts after its own writes and the record texts it wrote.
  struct LastPoll {
    bool valid = false;
    std::vector<std::optional<QString>> texts;
    quint64 settingsWrites = 0;
    quint64 modesWrites = 0;
    QString settingsText;
    QString modesText;
  };
  LastPoll m_lastPoll;
};

}  // namespace brelo::kx519
