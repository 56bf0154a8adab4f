#pragma once
// KX-266/KX-627 switch fabric: the driver. One record stands for one or more
// managed AV switches; each input port is an access port on its own VLAN,
// each output a hybrid port whose PVID is the VLAN it shows, trunk and
// switch-link ports join the switches. The switches need no login: status
// reads and changes are plain GETs on "/switch.cgi" and two "/protected/"
// paths. The driver keeps the switch list and each switch's cleaned replies
// in its settings (keyed by switch id), and the port map of the four role
// groups built from them.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/kx266/constants.h"

namespace brelo::kx266 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX266", "/MainPageKX627"};

struct FabricSwitchModel {
  QString model;
  QString kxId;
  int portCount = 0;
  // "KX-TRVA24P (627)".
  QString dropdownLabel() const { return model + QStringLiteral(" (") + kxId + QLatin1Char(')'); }
};
const QList<FabricSwitchModel>& fabricSwitchModels();

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override { return QStringLiteral("266"); }

  // --- The device and its switch list.
  // Success at once: the switches need no login.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  bool isDemoMode() const;
  static FabricSwitchModel resolveFabricSwitchModel(const QString& name);
  static QString defaultModelForKxId(const QString& kxId);
  QStringList switchModels() const;
  // The map entry with the smallest "switchId" (the earlier on a tie); none without one.
  static std::optional<Json> primarySwitch(const Json& switches);
  // A switch entry's "portCount", else its model's.
  static int portCountOf(const Json& entry);
  void ensureSwitchSettings(const QString& ip, int portCount, int switchId, bool forceDemo = false);
  static Json buildDemoSwitchSettings(int portCount, int switchId);
  // settings, ports and modes into the record's JSON texts (in memory only).
  void persistLocalState();
  bool hasPortList(const std::string& key) const;
  void migratePersistedLists();
  // The page start's part: ports, modes and settings from the record's texts.
  void loadRecordState();

  // --- Protocol.
  Json commandTemplates;
  // One command of the table to the switch named by the first argument; true
  // on an HTTP 200 answer. Never raises.
  QCoro::Task<bool> sendCommand(QString name, QVariantList arguments);

  // --- Start-up and the status read (one read at a time, switches in turn).
  void init();
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // True when every switch was read and parsed.
  QCoro::Task<bool> readAllSettings();

  // --- Port map and routing.
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json&) override { return modes(); }
  // The port map's alias, mode, PVID, jumbo frame size and tagged VLANs into the raw lists.
  Json& parseSettings(const Json& portMap);
  // The entry itself (not a copy) whose `key`, read as an integer, is `value`; none when absent.
  Json* findPort(const char* group, const char* key, int value);
  QString switchIpForId(int switchId) const;
  QString switchIpForPort(const Json& port) const;
  bool writeRawPortFields(int switchId, int portNumber, const Json& fields);
  void applyOutputRoute(Json& output, int vlan);
  void disconnectOutput(Json& output) { applyOutputRoute(output, 1); }
  std::optional<int> routedInputIndex(const Json& output) const;
  QStringList parseConnectedPorts(const Json& port, const Device& device) const;

  QList<int> selectedOutputs;

 Q_SIGNALS:
  void readEnded();

 private:
  QCoro::Task<bool> fetchAllSettings();
  QCoro::Task<void> readSwitch(int switchId, QString address, bool* ok);
  bool m_reading = false;
};

}  // namespace brelo::kx266
