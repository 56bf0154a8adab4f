#include "feature/devices/local_model/per_edit_port_editor.h"

#include <QTimer>

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/local_model/multi_switch_menu.h"

namespace brelo::multi_switch {

namespace per_edit_port_editor_detail {

// How long the timed save's bars stay: a save the switches refused, and one
// that raised.
constexpr int kSaveRefusedBarMs = 3000;
constexpr int kSaveErrorBarMs = 2000;
// The bar of a save after leaving the page, refused or raised.
constexpr int kLeaveSaveBarSeconds = 3;
// The bar of a back step that failed before the page closed.
constexpr int kLeaveFailedBarMs = 3000;

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Waits, bounded, until the queue has run what it holds: a save while writes
// still wait would store the switches' old state.
QCoro::Task<void> waitForQueue(WritesPtr writes, WriteTimings timings) {
  CommandQueue* queue = writes->queue();
  if (!queue->isProcessing() && queue->waitingCount() == 0) co_return;
  debugLog(QStringLiteral("Waiting for command queue to empty (%1 commands remaining)...").arg(queue->waitingCount()));
  for (int i = 0; i < timings.drainPolls; ++i) {
    if (!queue->isProcessing() && queue->waitingCount() == 0) break;
    co_await preciseSleep(timings.drainPoll);
  }
  if (queue->waitingCount() > 0)
    debugLog(QStringLiteral("Warning: Command queue still has %1 commands after timeout").arg(queue->waitingCount()));
}

// The page is gone by now: a failure the driver tells goes to the window's
// bar, which stays over whatever page is shown.
QCoro::Task<void> saveAfterNavigation(WritesPtr writes, WriteTimings timings) {
  QString error;
  bool saved = false;
  try {
    saved = co_await PerEditPortEditor::saveConfigurationAfterChangesComplete(writes, timings);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) debugLog(QStringLiteral("Error saving configuration after navigation: ") + error);
  if (!writes->tellsSaveAfterLeaving()) co_return;
  if (!error.isEmpty())
    showRSnackbar(QStringLiteral("Error saving configuration: ") + error, kLeaveSaveBarSeconds);
  else if (!saved)
    showRSnackbar(writes->lastSaveError().value_or(QString::fromLatin1(menu_texts::kSaveFailed)), kLeaveSaveBarSeconds);
}

}  // namespace per_edit_port_editor_detail
using namespace per_edit_port_editor_detail;

PerEditPortEditor::PerEditPortEditor(WritesPtr writes, std::unique_ptr<MultiSwitchAdapter> adapter, QObject* parent)
    : PortTableEditor(parent), m_writes(std::move(writes)), m_adapter(std::move(adapter)), m_model(m_adapter->portTableConfig()) {
  connect(&m_model, &PortTableModel::changed, this, &PerEditPortEditor::changed);
}

PerEditPortEditor::~PerEditPortEditor() { dispose(); }

QString PerEditPortEditor::saveKey(int row, const QString& field) { return QString::number(row) + QLatin1Char(':') + field; }

void PerEditPortEditor::show(const QString& text, int ms, MessageKind kind) {
  if (mounted()) context->showMessage(text, ms, kind);
}

void PerEditPortEditor::initializeRows() {
  m_model.setRows(m_adapter->loadRows());
  m_model.refreshInputIdValidity();
  Q_EMIT changed();
}

QCoro::Task<void> PerEditPortEditor::loadPortNamesAndInitialize() {
  QPointer<PerEditPortEditor> self(this);
  WritesPtr writes = m_writes;
  if (!m_adapter->isDemo()) {
    m_busy = true;
    Q_EMIT changed();
    QString error;
    try {
      co_await writes->readSwitches();
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) debugLog(QStringLiteral("Error fetching port names: ") + error);
  }
  if (!self) co_return;
  initializeRows();
  if (m_busy) {
    m_busy = false;
    Q_EMIT changed();
  }
}

void PerEditPortEditor::editAlias(int row, const QString& text) {
  m_model.setAlias(row, text);
  savePortChange(row, QString::fromLatin1(kFieldAlias));
}

void PerEditPortEditor::editInputId(int row, const QString& text) {
  m_model.setInputId(row, text);
  if (!m_model.hasError(row, QString::fromLatin1(kFieldInputId))) savePortChange(row, QString::fromLatin1(kFieldInputId));
}

void PerEditPortEditor::chooseType(int row, const QString& type) {
  if (type.isEmpty() || !m_model.setPortType(row, type)) return;
  savePortChange(row, QString::fromLatin1(kFieldType));
}

void PerEditPortEditor::applyBatch(const PortTableModel::BatchRequest& request) {
  for (const auto& [row, field] : m_model.applyBatch(request)) savePortChange(row, field);
  show(m_model.batchMessage(), 2000);
}

void PerEditPortEditor::savePortChange(int row, const QString& field) {
  if (m_adapter->isDemo()) return;
  const QString key = saveKey(row, field);
  const QString task = m_writes->logName() + QStringLiteral(" port change");
  if (const auto it = m_pending.find(key); it != m_pending.end()) {
    it->second->stop();
    it->second->deleteLater();
    m_pending.erase(it);
  }
  if (field == QLatin1String(kFieldAlias) || field == QLatin1String(kFieldInputId)) {
    QTimer* timer = PreciseTimer::singleShot(this);
    m_pending[key] = timer;
    connect(timer, &QTimer::timeout, this, [this, key, row, field, timer, task] {
      if (const auto it = m_pending.find(key); it != m_pending.end() && it->second == timer) m_pending.erase(it);
      timer->deleteLater();
      startDetached(executePortChange(row, field), task);
    });
    timer->start(static_cast<int>(timings.debounce.count()));
    return;
  }
  startDetached(executePortChange(row, field), task);
}

std::optional<QString> PerEditPortEditor::rowAddress(const PortRow& row) const {
  if (!row.switchId) return std::nullopt;
  return m_adapter->switchAddress(*row.switchId);
}

QList<int> PerEditPortEditor::getAllInputVlansForSwitch(const QString& address) const {
  QList<int> out;
  for (const PortRow& row : m_model.rows()) {
    if (row.type != QLatin1String(kTypeInput)) continue;
    const std::optional<QString> at = row.switchId ? m_adapter->switchAddress(*row.switchId) : m_adapter->deviceAddress();
    if (!at || *at != address) continue;
    if (const std::optional<int> vlan = PortTableModel::inputVlanOf(row.inputId)) out.append(*vlan);
  }
  return out;
}

QCoro::Task<void> PerEditPortEditor::executePortChange(int row, QString field) {
  if (row < 0 || row >= m_model.rowCount()) co_return;
  const QString key = saveKey(row, field);
  if (m_inFlight.count(key)) {
    // Run again once the running one is done, so the latest text is written.
    m_again.insert(key);
    co_return;
  }
  QPointer<PerEditPortEditor> self(this);
  WritesPtr writes = m_writes;
  const std::shared_ptr<DeviceDriver> device = writes->driver();
  const PortRow r = m_model.row(row);
  const int port = r.globalNumber;
  const QString alias = r.alias.trimmed();
  const bool isInput = r.type == QLatin1String(kTypeInput);
  const bool aliasField = field == QLatin1String(kFieldAlias);
  const bool vlanField = field == QLatin1String(kFieldInputId);
  const bool typeField = field == QLatin1String(kFieldType);
  if (aliasField && !PortTableModel::isValidAlias(alias)) co_return;
  if (vlanField && isInput && (!PortTableModel::inputVlanOf(r.inputId) || m_model.hasError(row, field))) co_return;
  m_inFlight.insert(key);
  QString error;
  try {
    const std::optional<QString> address = rowAddress(r);
    CommandQueue* queue = writes->queue();
    if (aliasField) {
      writes->patchName(port, alias, r.switchId);
      queue->queueCommand(QStringLiteral("updatePortName_%1").arg(port), writes->nameWrite(port, alias, address));
    } else if (typeField) {
      const std::optional<Json> record = m_adapter->resolve(r.handle);
      const Json* stored = record ? member(*record, "descp") : nullptr;
      const QString descp = !alias.isEmpty() ? alias : (stored ? jsonValueText(*stored) : QString());
      writes->patchType(r.handle.key, r.type, descp);
      queue->queueCommand(QStringLiteral("setPortMode_%1").arg(port), writes->modeWrite(port, descp, r.type));
    } else if (vlanField && isInput) {
      const int vlan = PortTableModel::inputVlanOf(r.inputId).value_or(1);
      writes->patchInputVlan(port, vlan, r.switchId);
      const QList<int> vlans = getAllInputVlansForSwitch(address.value_or(m_adapter->deviceAddress()));
      queue->queueCommand(writes->inputKey(port), writes->inputWrite(port, vlan, vlans, address));
    }
    writes->rebuildAfterEdit();
    if (!m_adapter->isDemo()) {
      device->item.portnamelist = jsonEncode(device->settings());
      const int id = device->item.id;
      DeviceItem& stored = device->item;
      co_await DeviceData::updateDevice(id, stored);
      if (self) {
        m_configSaveOwed = true;
        resetSaveConfigurationTimer();
      }
    }
    if (self && mounted()) {
      m_model.clearFieldChanged(row, field);
      device->refresh.increment();
    }
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("Error queuing port change: ") + error);
    show(QStringLiteral("Error queuing port %1 change: ").arg(port + 1) + error, 3000);
  }
  m_inFlight.erase(key);
  if (m_again.erase(key)) co_await executePortChange(row, field);
}

void PerEditPortEditor::resetSaveConfigurationTimer() {
  if (!m_configTimer) {
    m_configTimer = PreciseTimer::singleShot(this);
    const QString task = m_writes->logName() + QStringLiteral(" timed save");
    connect(m_configTimer, &QTimer::timeout, this, [this, task] { startDetached(timedConfigurationSave(), task); });
  }
  m_configTimer->start(static_cast<int>(timings.timedSave.count()));
}

QCoro::Task<void> PerEditPortEditor::timedConfigurationSave() {
  if (!m_configSaveOwed || m_adapter->isDemo()) co_return;
  QPointer<PerEditPortEditor> self(this);
  WritesPtr writes = m_writes;
  QString error;
  bool saved = false;
  try {
    co_await waitForQueue(writes, timings);
    saved = co_await writes->saveConfiguration();
  } catch (const std::exception& e) {
    error = QStringLiteral("Error saving configuration: ") + QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (saved) {
    m_configSaveOwed = false;
    debugLog(QStringLiteral("Configuration saved after debounce period"));
    co_return;
  }
  // The flag stays, so the next edit or leaving the page saves again.
  if (!error.isEmpty()) {
    debugLog(error);
    show(error, kSaveErrorBarMs);
    co_return;
  }
  const std::optional<QString> why = writes->lastSaveError();
  debugLog(why.value_or(writes->timedSaveRefusedLog()));
  show(why.value_or(writes->timedSaveRefusedBar()), kSaveRefusedBarMs);
}

QCoro::Task<void> PerEditPortEditor::flushDebouncedSaves() {
  std::vector<std::pair<int, QString>> due;
  const std::map<QString, QTimer*> snapshot = m_pending;
  m_pending.clear();
  for (const auto& [key, timer] : snapshot) {
    timer->stop();
    timer->deleteLater();
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    bool ok = false;
    const int row = key.left(colon).toInt(&ok);
    if (!ok || row < 0 || row >= m_model.rowCount()) continue;
    due.push_back({row, key.mid(colon + 1)});
  }
  std::vector<QCoro::Task<void>> running;
  running.reserve(due.size());
  for (const auto& [row, field] : due) running.push_back(executePortChange(row, field));
  for (auto& task : running) co_await std::move(task);
}

QCoro::Task<bool> PerEditPortEditor::leave() {
  QPointer<PerEditPortEditor> self(this);
  WritesPtr writes = m_writes;
  co_await flushDebouncedSaves();
  if (!self) co_return false;
  writes->parseSettings();
  writes->rebuildPorts();
  const std::shared_ptr<DeviceDriver> device = writes->driver();
  device->refresh.increment();
  device->pauseTimer = false;
  if (m_configTimer) m_configTimer->stop();
  co_return m_configSaveOwed && !m_adapter->isDemo();
}

QCoro::Task<bool> PerEditPortEditor::saveConfigurationAfterChangesComplete(WritesPtr writes, WriteTimings timings) {
  co_await waitForQueue(writes, timings);
  co_await preciseSleep(timings.beforeSave);
  QString error;
  bool saved = false;
  try {
    saved = co_await writes->saveConfiguration();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("Error saving configuration: ") + error);
    throw std::runtime_error(error.toStdString());
  }
  if (saved) debugLog(QStringLiteral("Configuration saved after all changes completed"));
  else debugLog(writes->lastSaveError().value_or(QStringLiteral("Configuration save failed after changes completed")));
  writes->driver()->refresh.increment();
  co_return saved;
}

QCoro::Task<std::optional<std::function<QCoro::Task<void>()>>> PerEditPortEditor::leaveAndFinish() {
  QPointer<PerEditPortEditor> self(this);
  const WritesPtr writes = m_writes;
  const WriteTimings saveTimings = timings;
  bool owed = false;
  QString error;
  try {
    owed = co_await leave();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("Error while leaving port edit page: ") + error);
    if (self) show(QStringLiteral("Error leaving page: ") + error, kLeaveFailedBarMs);
    co_return std::nullopt;
  }
  std::function<QCoro::Task<void>()> rest;
  if (self && owed) rest = [writes, saveTimings] { return saveAfterNavigation(writes, saveTimings); };
  co_return rest;
}

QCoro::Task<void> PerEditPortEditor::fixInputVlans() {
  if (m_adapter->isDemo()) co_return;
  QPointer<PerEditPortEditor> self(this);
  m_busy = true;
  Q_EMIT changed();
  QString error;
  int count = 0;
  try {
    const PortTableModel::FixPlan plan = m_model.fixInputVlansPlan([this](const PortRow& row) -> std::optional<QString> {
      if (!row.switchId) return m_adapter->deviceAddress();
      return m_adapter->switchAddress(*row.switchId);
    });
    CommandQueue* queue = m_writes->queue();
    for (const auto& [address, vlans] : plan.vlansByAddress) {
      if (vlans.isEmpty()) continue;
      queue->queueCommand(QStringLiteral("createVlans_switch_") + address, m_writes->createWrite(vlans, address));
    }
    for (const auto& m : plan.memberships) {
      queue->queueCommand(m_writes->inputKey(m.port), m_writes->inputWrite(m.port, m.vlan, {}, m.address));
      ++count;
    }
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (error.isEmpty()) {
    show(fixQueuedMessage(count), 0);
  } else {
    debugLog(QStringLiteral("Error fixing input VLANs: ") + error);
    show(QStringLiteral("Error fixing inputs: ") + error, 0, MessageKind::failure);
  }
  m_busy = false;
  Q_EMIT changed();
}

void PerEditPortEditor::dispose() {
  for (auto& [key, timer] : m_pending) {
    timer->stop();
    timer->deleteLater();
  }
  m_pending.clear();
  m_inFlight.clear();
  m_again.clear();
  if (m_configTimer) m_configTimer->stop();
}

}  // namespace brelo::multi_switch
