#pragma once
// KX-305 matrix and video-wall controller: the driver. Its login opens the
// controller's Telnet session and waits for the greeting; the session then
// carries every KXY command, and each reply is routed into the settings map.
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/basic_driver.h"
#include "common/greeting_login.h"
#include "feature/devices/kx305/client.h"
#include "feature/devices/kx305/status_merge.h"

namespace brelo::kx305 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX305"};

using LoginOptions = net::GreetingLoginOptions;

// One rename collected by the unit names page; `newName` is already sanitised.
struct UnitNameEdit {
  Json unit;
  bool encoder = false;
  QString newName;
};

// Units read (or, on the demo address, counted) by a name sync.
struct NameSyncResult {
  int dec = 0;
  int enc = 0;
};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  ~Device() override;
  QString kindId() const override { return QStringLiteral("305"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  Json userLockableMap() const override;

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // The full read; with `scanNetwork` it also asks the controller to search.
  // False when polls are paused (nothing is sent).
  QCoro::Task<bool> readAll(bool scanNetwork);
  // The pages' ports map from the settings map (inputs, outputs with their
  // routes, scenes, walls); optimistic routes younger than 15 s win. The unit
  // records it changes are written back into the settings map by true name,
  // so both hold the same records.
  Json parsePorts(const Json& settings) override;
  // The first input (or output) of the ports map named `name` by alias, true
  // name or unit id; null when none.
  Json findUnitByAlias(const QString& name, bool inputs) const;
  // Writes a changed ports record back over the unit record of the same
  // true name in the settings map (the two hold one record per unit).
  void storeUnitRecord(const Json& record);
  // Transmitters (or receivers) whose unit id resolves, sorted by that id.
  Json nameableUnits(bool encoders) const;
  // Reads every nameable unit's name and volumes from the controller.
  QCoro::Task<NameSyncResult> syncUnitNames();
  // Renames the unit on the controller and everywhere its old name is used;
  // false (nothing sent) for an empty or unchanged name or an unknown id.
  bool renameUnit(bool encoder, const QString& newName, Json& unit);
  QCoro::Task<int> applyUnitNameEdits(std::vector<UnitNameEdit> edits);
  void setEncAudioSource(const QString& source, Json& unit);
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;

  // Sends now or queues behind the command in flight.
  void writeCommand(const QString& command);
  // Routes one reply into the settings map.
  void processKxyResponse(const QString& command, const QString& reply);
  // Demo data for the demo address (the maps every demo device of the run
  // shares); nothing for any other.
  void initSettings();
  QString getPreviewUrl(const QString& address) const;

  // The open session, or null (none before a login, none on the demo address).
  KxySession* session() const { return m_session.get(); }
  // Closes the socket, the reconnect loop and the receive handler (the page
  // closes with this).
  void releaseSession();
  // Cleared for good when a login times out.
  bool reconnectEnabled() const { return m_reconnectEnabled; }
  // The controller answers on the session (always on the demo address).
  bool linkUp() const;

  // Every write to the unit list of the settings map counts here, so that a
  // repeated status or wall reply can tell at once whether the list is the
  // one its last merge saw. The driver's own writers count themselves; code
  // that writes unit records of settings() in place calls noteUnitListWritten.
  void noteUnitListWritten() { ++m_unitListWrites; }
  quint64 unitListWrites() const { return m_unitListWrites; }
  const StatusMerge& statusMerge() const { return m_statusMerge; }
  const WallStatusMerge& wallMerge() const { return m_wallMerge; }

  // Saves the record (the device store's update without reloading the list).
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

  static LoginOptions& loginOptions();
  // Session time-outs (tests shorten them).
  static SessionOptions& sessionOptions();

 Q_SIGNALS:
  // linkUp() changed: the session lost the controller or has it back.
  void linkChanged(bool up);

 private:
  void ensureMatrixPresetScenes();
  QCoro::Task<NameSyncResult> enrichUnitNames();
  void createSession(std::unique_ptr<QTcpSocket> socket, bool prompted);
  // A demo device's changed maps become the shared demo maps.
  void keepDemoState();

  // Rebinds walls a status reply brought, unless the wall read of the same
  // full read replaces them.
  void finishWallRebind();

  std::unique_ptr<KxySession> m_session;
  StatusMerge m_statusMerge;
  WallStatusMerge m_wallMerge;
  quint64 m_unitListWrites = 0;
  // The walls of the two merges, and the settings' write count right after
  // the last merge: unmoved, nothing was written in between.
  WallSwap m_wallSwap;
  std::optional<quint64> m_settingsWritesAfterMerge;
  bool m_reconnectEnabled = true;
  // A full read is under way: the wall read after the status replaces the
  // status's walls, so these wait for the end of the read to be rebound.
  bool m_deferWallRebind = false;
  bool m_wallsAwaitRebind = false;
  // Opened on the shared demo maps, and the maps as this device last took
  // or kept them.
  bool m_demoShared = false;
  Json m_demoSettingsKept;
  Json m_demoPortsKept;
};

}  // namespace brelo::kx305
