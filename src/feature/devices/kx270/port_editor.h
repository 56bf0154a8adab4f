#pragma once
// The KX-270 port table editor without widgets: the shared port table model
// over this driver (through its adapter), each edit written on its own once
// the user pauses (800 ms; a type change at once) as a keyed command of the
// driver's queue, the page data patched and the record stored, the
// configuration saved 2 s after the last queued change once the queue has
// drained, the leave step that flushes pending edits, and Fix Input VLANs.
// An input is port mode 2 with its VLAN as PVID and untagged member; work
// that outlives the page holds the driver, not the editor.
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "feature/devices/local_model/multi_switch_adapter.h"
#include "feature/devices/local_model/port_table_editor.h"
#include "feature/devices/local_model/port_table_model.h"

class QTimer;

namespace brelo::kx270 {

class Device;

// The port mode an input and an output are written with.
inline constexpr int kInputPortMode = 2;
inline constexpr int kOutputPortMode = 0;
// The editor pages count a switch entry without "portCount" as 48 ports
// (the driver's own writes count 24).
inline constexpr int kEditorPortCount = 48;
inline constexpr const char* kModel = "KX-270";

namespace editor_texts {
inline constexpr const char* kFixTitle = "Fix Input VLANs";
inline constexpr const char* kFixText =
    "This will check all configured Input ports and ensure their assigned VLANs exist and are correctly set on the "
    "device.\n\nThis process may take a few moments and will trigger multiple commands.\n\nDo you want to continue?";
inline constexpr const char* kFixAction = "Fix Inputs";
inline constexpr const char* kSaveFailed = "Failed to save configuration";
}  // namespace editor_texts

// The driver as the shared editors see it.
class Adapter : public multi_switch::MultiSwitchAdapter {
 public:
  explicit Adapter(Device& device) : m_device(device) {}
  QString pagePrefix() const override { return QStringLiteral("kx270"); }
  QString logName() const override { return QStringLiteral("KX270"); }
  multi_switch::WriteStrategy writeStrategy() const override { return multi_switch::WriteStrategy::perEdit; }
  int defaultPortCount() const override { return kEditorPortCount; }
  multi_switch::SwitchListConfig switchListConfig() const override;
  QString typeOfRole(const QString& role) const override;
  QString roleOfType(const QString& type) const override { return type; }
  std::vector<multi_switch::PortRow> loadRows() override;
  std::optional<Json> resolve(const multi_switch::PortRowHandle& handle) const override;
  std::optional<QString> switchAddress(int switchId) const override;
  QString deviceAddress() const override;
  std::optional<multi_switch::SwitchListModel::Refusal> applySwitchList(const multi_switch::SwitchListModel& model) override;

 private:
  Device& m_device;
};

class PortEditor : public multi_switch::PortTableEditor {
  Q_OBJECT
 public:
  explicit PortEditor(std::shared_ptr<Device> device, QObject* parent = nullptr);
  ~PortEditor() override;

  multi_switch::PortTableModel& model() override { return m_model; }
  Adapter& adapter() { return m_adapter; }
  bool busy() const override { return m_busy; }
  bool configurationSaveOwed() const { return m_configSaveOwed; }
  multi_switch::WriteTimings timings;

  QCoro::Task<void> loadPortNamesAndInitialize() override;
  void initializeRows();

  void editAlias(int row, const QString& text) override;
  void editInputId(int row, const QString& text) override;
  void chooseType(int row, const QString& type) override;
  void applyBatch(const multi_switch::PortTableModel::BatchRequest& request) override;

  void savePortChange(int row, const QString& field);
  QCoro::Task<void> executePortChange(int row, QString field);
  QCoro::Task<void> flushDebouncedSaves();
  // The input ids of the inputs on the switch at `address`, in row order.
  QList<int> getAllInputVlansForSwitch(const QString& address) const;
  QCoro::Task<void> fixInputVlans() override;

  // The back step: flushes pending edits and rebuilds the driver's ports;
  // true when the configuration still has to be saved.
  QCoro::Task<bool> leave();
  QCoro::Task<std::function<QCoro::Task<void>()>> leaveAndFinish() override;
  // Waits (bounded) for the queue to drain, then saves; raises the save's error.
  static QCoro::Task<bool> saveConfigurationAfterChangesComplete(std::shared_ptr<Device> device,
                                                                 multi_switch::WriteTimings timings);
  void dispose();

 private:
  static QString saveKey(int row, const QString& field);
  std::optional<QString> rowAddress(const multi_switch::PortRow& row) const;
  void resetSaveConfigurationTimer();
  QCoro::Task<void> timedConfigurationSave();
  void show(const QString& text, int ms);
  bool mounted() const { return isMounted(context); }

  std::shared_ptr<Device> m_device;
  Adapter m_adapter;
  multi_switch::PortTableModel m_model;
  bool m_busy = false;
  std::map<QString, QTimer*> m_pending;
  std::set<QString> m_inFlight;
  std::set<QString> m_again;
  QTimer* m_configTimer = nullptr;
  bool m_configSaveOwed = false;
};

}  // namespace brelo::kx270
