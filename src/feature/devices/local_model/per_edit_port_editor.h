#pragma once
// The port table editor of the drivers that write each edit on its own: the
// shared port table model over the driver's adapter, each edit written once
// the user pauses (800 ms; a type change at once) as a keyed command of the
// driver's queue, the driver's state patched and the record stored, the
// configuration saved 2 s after the last queued change once the queue has
// drained, the leave step that flushes pending edits, and Fix Input VLANs.
// Work that outlives the page (queued commands, the save after leaving)
// holds the driver's write adapter, not the editor.
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/local_model/multi_switch_adapter.h"
#include "feature/devices/local_model/port_table_editor.h"
#include "feature/devices/local_model/port_table_model.h"
#include "feature/devices/local_model/switch_writes.h"

class QTimer;

namespace brelo::multi_switch {

namespace editor_texts {
inline constexpr const char* kFixTitle = "Fix Input VLANs";
inline constexpr const char* kFixText =
    "This will check all configured Input ports and ensure their assigned VLANs exist and are correctly set on the "
    "device.\n\nThis process may take a few moments and will trigger multiple commands.\n\nDo you want to continue?";
inline constexpr const char* kFixAction = "Fix Inputs";
}  // namespace editor_texts

class PerEditPortEditor : public PortTableEditor {
  Q_OBJECT
 public:
  PerEditPortEditor(WritesPtr writes, std::unique_ptr<MultiSwitchAdapter> adapter, QObject* parent);
  ~PerEditPortEditor() override;

  PortTableModel& model() override { return m_model; }
  MultiSwitchAdapter& baseAdapter() { return *m_adapter; }
  bool busy() const override { return m_busy; }
  bool configurationSaveOwed() const { return m_configSaveOwed; }
  WriteTimings timings;

  QCoro::Task<void> loadPortNamesAndInitialize() override;
  void initializeRows();

  void editAlias(int row, const QString& text) override;
  void editInputId(int row, const QString& text) override;
  void chooseType(int row, const QString& type) override;
  void applyBatch(const PortTableModel::BatchRequest& request) override;

  void savePortChange(int row, const QString& field);
  QCoro::Task<void> executePortChange(int row, QString field);
  QCoro::Task<void> flushDebouncedSaves();
  // The input ids of the inputs on the switch at `address`, in row order.
  QList<int> getAllInputVlansForSwitch(const QString& address) const;
  QCoro::Task<void> fixInputVlans() override;

  // The back step: flushes pending edits and rebuilds the driver's ports;
  // true when the configuration still has to be saved (then hand the driver
  // to saveConfigurationAfterChangesComplete, which runs on without the page).
  QCoro::Task<bool> leave();
  // leave(), then the timed configuration save once the page has gone, its
  // failure logged. A failure of leave() is logged and shown, and the page
  // stays (none).
  QCoro::Task<std::optional<std::function<QCoro::Task<void>()>>> leaveAndFinish() override;
  // Waits (bounded) for the queue to drain, then saves; raises the save's error.
  static QCoro::Task<bool> saveConfigurationAfterChangesComplete(WritesPtr writes, WriteTimings timings);
  // Drops pending edits and timers.
  void dispose();

 private:
  static QString saveKey(int row, const QString& field);
  std::optional<QString> rowAddress(const PortRow& row) const;
  void resetSaveConfigurationTimer();
  QCoro::Task<void> timedConfigurationSave();
  void show(const QString& text, int ms, MessageKind kind = MessageKind::neutral);
  bool mounted() const { return isMounted(context); }

  WritesPtr m_writes;
  std::unique_ptr<MultiSwitchAdapter> m_adapter;
  PortTableModel m_model;
  bool m_busy = false;
  std::map<QString, QTimer*> m_pending;
  std::set<QString> m_inFlight;
  std::set<QString> m_again;
  QTimer* m_configTimer = nullptr;
  bool m_configSaveOwed = false;
};

// The editor of driver D over its adapter A (made from D&) and its write
// adapter W (made from the shared driver). Give it a Q_OBJECT subclass.
template <class D, class A, class W>
class DriverPortEditor : public PerEditPortEditor {
 public:
  explicit DriverPortEditor(std::shared_ptr<D> device, QObject* parent = nullptr)
      : PerEditPortEditor(std::make_shared<W>(device), std::make_unique<A>(*device), parent) {}
  A& adapter() { return static_cast<A&>(baseAdapter()); }
  static QCoro::Task<bool> saveConfigurationAfterChangesComplete(std::shared_ptr<D> device, WriteTimings timings) {
    return PerEditPortEditor::saveConfigurationAfterChangesComplete(std::make_shared<W>(std::move(device)), timings);
  }
};

}  // namespace brelo::multi_switch
