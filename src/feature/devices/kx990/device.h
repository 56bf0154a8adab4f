#pragma once
// KX-209/KX-990/KX-939 matrix and scene processor: one driver for the three
// sizes. Logs in with the processor's web form, reads its names
// ("caption.php") and routing ("get_json_scene.php?id=0") into `settings`,
// writes all names back by form POST, keeps the preset routings in the
// application and carries the command catalogue the pages send routing
// through.
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>

#include "common/device_driver.h"
#include "feature/devices/kx990/constants.h"
#include "feature/devices/kx990/parser.h"

namespace brelo::kx990 {

// The map a new driver starts with.
Json defaultSettings();
Json defaultPorts();

// The port counts of a model id: {inputs, outputs, total}; none for an id
// this driver does not size.
struct ModelSize {
  int inputs;
  int outputs;
  int totalPorts;
};
std::optional<ModelSize> modelSize(const QString& kxId);

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override { return QStringLiteral("990"); }

  // The set-cookie values of the last successful login, for the status reads.
  QString cookie;
  // Inputs plus outputs: the length of a routing list the driver makes.
  int totalPorts = 0;
  // The command catalogue handed to CommandHandler (one for every driver,
  // never changed).
  const Json& commands() const;
  // Saves the record after a read that changed something (tests replace it).
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

  // success on a 302 answer, nameOrPassError on another answer, failed on an
  // error (success for the demo address).
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Sizes and default tables by the record's model id.
  void init(const DeviceItem& record);

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // Both pages read together; answers the new settings map.
  QCoro::Task<Json> readAllSettings();
  // Routing and names of `settings`; when it is the driver's own map, the
  // placeholders it adds stay there.
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
  // Port and preset names into the caption entries of `settings`.
  Json& parseSettings();

  QStringList deniedInput() const override;
  bool hasRemoteSetPortNames() const override { return true; }
  QCoro::Task<bool> remoteSetPortNames(Json ports, QPointer<PageContext> context) override;
  bool hasRemoteSetPresetNames() const override { return true; }
  QCoro::Task<bool> remoteSetPresetNames(Json modes, QPointer<PageContext> context) override;

  // POST of the names form to "caption.php": true on status 200.
  QCoro::Task<bool> postRequest(QString body, QString address);
  // One GET command: true on status 200.
  QCoro::Task<bool> getRequest(QString address, QString path);

  // Preset `chooseId` + 1: loaded from or saved into the application's copy,
  // and the device told; the outcome is shown on `context`.
  QCoro::Task<void> loadModeOnPressed(QPointer<PageContext> context, int chooseId);
  QCoro::Task<void> saveModeOnPressed(QPointer<PageContext> context, int chooseId);

  bool isDemo() const;
  // The current routing list (created when missing).
  Json& routing();
  // The name of preset n as the dialogs show it.
  QString presetName(int n) const;

 private:
  Json& parsePortsIn(Json& settings);
  // The status read; the new settings map only when `answer`.
  QCoro::Task<Json> read(bool answer);

  // What the last full read parsed and left behind (defined with the read).
  struct LastRead;
  std::shared_ptr<LastRead> m_lastRead;
};

}  // namespace brelo::kx990
