#pragma once
// The fabric's "Input/Output Setup" editor without widgets: the shared port
// table model over the fabric's four role groups, edits kept in the rows
// until "Save Changes" sends them together (every input VLAN made on every
// switch first, then each switch's port commands two at a time, the outputs
// that watched a changed input following it, then "save" on every switch),
// and "Reset Fields" that drops them.
#include <chrono>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/local_model/multi_switch_adapter.h"
#include "feature/devices/local_model/port_table_editor.h"
#include "feature/devices/local_model/port_table_model.h"

namespace brelo::kx266 {

class Device;

namespace editor_texts {
inline constexpr const char* kTitle = "Input/Output Setup";
inline constexpr const char* kReset = "Fields reset to last saved state.";
inline constexpr const char* kNoChanges = "No changes detected.";
inline constexpr const char* kBatchDone = "Updated %1 ports. Save to apply.";
inline constexpr const char* kInvalidIdTitle = "Invalid Input ID";
inline constexpr const char* kInvalidIdText =
    "Each Input VLAN can be used once in the whole system. A second transmitter on the same VLAN (including on another "
    "switch) would collide. IDs must be between 2 and 4094.";
inline constexpr const char* kInvalidTitle = "Invalid Input";
inline constexpr const char* kInvalidText = "Please correct the invalid inputs marked in red.";
inline constexpr const char* kSuccessTitle = "Success";
inline constexpr const char* kSuccessText = "Changes sent successfully. Configuration saving on switches.";
inline constexpr const char* kErrorsTitle = "Saved with errors";
inline constexpr const char* kErrorsText = "Some commands did not complete. Check switch connectivity and try again.";
inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kErrorText = "An error occurred while saving: ";
inline constexpr const char* kSwitchSetup = "Switch Setup";
inline constexpr const char* kAddSwitch = "Add Switch";
inline constexpr const char* kAliasLabel = "Alias";
inline constexpr const char* kCorrectSwitches = "Please correct the invalid inputs marked in red before saving.";
inline constexpr const char* kNewSwitchAlias = "Switch";
// Letters, digits, blanks, underscores and hyphens; empty is allowed.
inline constexpr const char* kSwitchAliasPattern = "^[a-zA-Z0-9 _\\-]*$";
inline constexpr const char* kSwitchesSaved = "Switch configuration saved successfully.";
inline constexpr const char* kSwitchesUnreached = "Switch list was saved, but one or more switches could not be reached.";
inline constexpr const char* kRecordNotStored = "Switch list was applied, but the device record could not be stored.";
}  // namespace editor_texts

// The fabric as the shared editors see it: rows from the role groups, one
// port number per row, the type from the port's mode and PVID.
class Adapter : public multi_switch::MultiSwitchAdapter {
 public:
  explicit Adapter(Device& device) : m_device(device) {}
  QString pagePrefix() const override { return QStringLiteral("kx266"); }
  QString logName() const override { return QStringLiteral("KX266"); }
  multi_switch::WriteStrategy writeStrategy() const override { return multi_switch::WriteStrategy::saveAll; }
  int defaultPortCount() const override;
  multi_switch::PortTableConfig portTableConfig() const override;
  multi_switch::SwitchListConfig switchListConfig() const override;
  QString typeOfRole(const QString& role) const override;
  QString roleOfType(const QString& type) const override;
  std::vector<multi_switch::PortRow> loadRows() override;
  std::optional<Json> resolve(const multi_switch::PortRowHandle& handle) const override;
  std::optional<QString> switchAddress(int switchId) const override;
  QString deviceAddress() const override;
  std::optional<multi_switch::SwitchListModel::Refusal> applySwitchList(const multi_switch::SwitchListModel& model) override;
  // The primary switch's address into the record, the record stored, every
  // switch read: "Success", or "Saved with errors" when the store failed or a
  // switch did not answer.
  QCoro::Task<std::optional<multi_switch::SwitchListModel::Refusal>> finishSwitchList(std::shared_ptr<DeviceDriver> driver) override;

 private:
  Device& m_device;
};

// "access" with PVID 1 is a switch link, other "access" an input, "hybrid" an
// output, "trunk" a trunk; anything else a switch link.
QString fabricTypeOf(const QString& mode, int pvid);

class PortEditor : public multi_switch::PortTableEditor {
  Q_OBJECT
 public:
  explicit PortEditor(std::shared_ptr<Device> device, QObject* parent = nullptr);

  struct Timings {
    std::chrono::milliseconds beforeSave{500};
    std::chrono::milliseconds afterSave{2000};
  };
  Timings timings;

  // What a save ends with: the dialog to show (none: a message bar, or nothing).
  struct Outcome {
    QString title;
    QString text;
  };

  multi_switch::PortTableModel& model() override { return m_model; }
  bool busy() const override { return m_busy; }
  bool savesAll() const override { return true; }
  // The rows at once from the port state; no read, no check yet.
  QCoro::Task<void> loadPortNamesAndInitialize() override;
  void reloadFromDevice();

  void editAlias(int row, const QString& text) override;
  void editInputId(int row, const QString& text) override;
  void chooseType(int row, const QString& type) override;
  void applyBatch(const multi_switch::PortTableModel::BatchRequest& request) override;
  QCoro::Task<void> fixInputVlans() override { co_return; }
  QCoro::Task<std::optional<std::function<QCoro::Task<void>()>>> leaveAndFinish() override;

  // "Reset Fields".
  void resetFields() override;
  // "Save Changes": the dialog it ends with, none when it ended with a message.
  QCoro::Task<std::optional<Outcome>> saveChanges();
  QCoro::Task<void> runSave() override;
  // The entry's alias and address, else the switch's address from the list, for any id.
  QString sectionTitle(const Json& settings, int switchId, const QString& deviceAddress) const override;

 private:
  QCoro::Task<std::optional<Outcome>> sendChanges();
  void show(const QString& text, int ms);

  std::shared_ptr<Device> m_device;
  Adapter m_adapter;
  multi_switch::PortTableModel m_model;
  bool m_busy = false;
};

}  // namespace brelo::kx266
