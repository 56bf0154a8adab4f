#include "feature/devices/kx270/port_editor.h"

#include <algorithm>

#include <QTimer>

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/command_queue.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx270 {

namespace port_editor_detail {

using multi_switch::lenientInt;

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<int> decimal(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<int> switchIdOf(const Json& record) {
  const Json* sid = member(record, "switchId");
  return sid ? switchIdFrom(*sid) : std::nullopt;
}

// Waits, bounded, until the queue has run what it holds: a save while writes
// still wait would store the switches' old state.
QCoro::Task<void> waitForQueue(std::shared_ptr<Device> device, multi_switch::WriteTimings timings) {
  CommandQueue* queue = device->commandQueue();
  if (!queue->isProcessing() && queue->waitingCount() == 0) co_return;
  debugLog(QStringLiteral("Waiting for command queue to empty (%1 commands remaining)...").arg(queue->waitingCount()));
  for (int i = 0; i < timings.drainPolls; ++i) {
    if (!queue->isProcessing() && queue->waitingCount() == 0) break;
    co_await preciseSleep(timings.drainPoll);
  }
  if (queue->waitingCount() > 0)
    debugLog(QStringLiteral("Warning: Command queue still has %1 commands after timeout").arg(queue->waitingCount()));
}

QCoro::Task<bool> queuedInputWrite(QPointer<Device> device, int port, int vlan, QList<int> create, QString address) {
  if (!device) co_return false;
  if (!create.isEmpty()) {
    co_await device->createVlan(create, address);
    if (!device) co_return false;
  }
  const QList<int> tagged;
  const QList<int> untagged{vlan};
  const bool ok = co_await device->updatePortVlanCfg(port, kInputPortMode, vlan, address, tagged, untagged);
  co_return ok;
}

QCoro::Task<bool> queuedName(QPointer<Device> device, int port, QString alias, QString address) {
  if (!device) co_return false;
  const bool ok = co_await device->updatePortName(port, alias, address);
  co_return ok;
}

QCoro::Task<bool> queuedMode(QPointer<Device> device, int port, QString descp, QString type) {
  if (!device) co_return false;
  co_await device->setPortMode(descp, port, type);
  co_return true;
}

QCoro::Task<bool> queuedCreate(QPointer<Device> device, QList<int> vlans, QString address) {
  if (!device) co_return false;
  const bool ok = co_await device->createVlan(vlans, address);
  co_return ok;
}

QCoro::Task<void> saveAfterNavigation(std::shared_ptr<Device> device, multi_switch::WriteTimings timings) {
  QString error;
  try {
    co_await PortEditor::saveConfigurationAfterChangesComplete(device, timings);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) debugLog(QStringLiteral("Error saving configuration after navigation: ") + error);
}

}  // namespace port_editor_detail
using namespace port_editor_detail;

// --- Adapter -------------------------------------------------------------

multi_switch::SwitchListConfig Adapter::switchListConfig() const {
  multi_switch::SwitchListConfig config;
  config.models = {QString::fromLatin1(kModel)};
  config.defaultPortCount = kEditorPortCount;
  return config;
}

QString Adapter::typeOfRole(const QString& role) const {
  if (role == QLatin1String(multi_switch::kTypeInput) || role == QLatin1String(multi_switch::kTypeOutput)) return role;
  return QString::fromLatin1(multi_switch::kTypeSwitch);
}

QString Adapter::deviceAddress() const { return m_device.item.ipaddr; }

std::optional<QString> Adapter::switchAddress(int switchId) const {
  const multi_switch::SwitchPlace place =
      multi_switch::findSwitch(multi_switch::switchList(m_device.settings()), switchId, kEditorPortCount);
  if (!place.found) return std::nullopt;
  return place.ipaddr;
}

std::optional<Json> Adapter::resolve(const multi_switch::PortRowHandle& handle) const {
  const auto it = m_device.ports().find(handle.key);
  if (it == m_device.ports().end()) return std::nullopt;
  return *it;
}

std::vector<multi_switch::PortRow> Adapter::loadRows() {
  const bool demo = isDemo();
  const Json switches = multi_switch::switchList(m_device.settings());
  std::set<int> known;
  for (const Json& entry : switches)
    if (entry.is_object())
      if (const std::optional<int> id = switchIdFrom(entry.value("switchId", Json()))) known.insert(*id);
  const int total = multi_switch::totalPortCount(switches, kEditorPortCount);
  std::vector<std::pair<int, std::string>> keys;
  for (auto it = m_device.ports().begin(); it != m_device.ports().end(); ++it) {
    bool ok = false;
    const int port = QString::fromStdString(it.key()).toInt(&ok);
    if (!ok || port < 0 || port >= total) continue;
    const std::optional<int> id = switchIdOf(it.value());
    if (it.value().is_object() && id && !known.count(*id)) continue;
    keys.push_back({port, it.key()});
  }
  std::sort(keys.begin(), keys.end());
  std::vector<multi_switch::PortRow> rows;
  rows.reserve(keys.size());
  for (const auto& [port, key] : keys) {
    const Json record = m_device.ports()[key];
    const std::optional<int> id = switchIdOf(record);
    const multi_switch::SwitchPlace place = multi_switch::findSwitch(switches, id.value_or(0), kEditorPortCount);
    multi_switch::PortRow row;
    row.handle = {"", key};
    row.switchId = id;
    row.globalNumber = port;
    row.searchNumber = QString::fromStdString(key);
    row.portNumber = port - place.offset + 1;
    const Json* descp = member(record, "descp");
    row.alias = descp ? jsonValueText(*descp) : QString();
    const Json* type = member(record, "portType");
    row.type = typeOfRole(type ? jsonValueText(*type) : QString());
    if (row.type == QLatin1String(multi_switch::kTypeInput)) {
      const Json* vlan = member(record, "vlanId");
      const int v = vlan ? lenientInt(*vlan).value_or(1) : 1;
      if (v >= 2) row.inputId = QString::number(v);
      if (demo && row.inputId.isEmpty()) {
        const int made = port * 10 + 10;
        row.inputId = QString::number(made);
        // The demo page data follows, so the pages show what the table shows.
        Json* data = nullptr;
        if (!id) data = &m_device.settings();
        else if (m_device.settings().contains(std::to_string(*id))) data = &m_device.switchSettingsFor(*id);
        if (data) {
          const int local = id ? port - place.offset : port;
          Json& list = Device::ensureEndpointPortsList(*data, pages::kVlanPortCfg);
          while (static_cast<int>(list.size()) <= local) list.push_back(Json{{"mode", 2}, {"adminVlans", "1UP"}, {"operVlans", "1UP"}});
          if (!list[static_cast<size_t>(local)].is_object()) list[static_cast<size_t>(local)] = Json::object();
          list[static_cast<size_t>(local)]["adminVlans"] = formatVlanString(made);
          list[static_cast<size_t>(local)]["operVlans"] = formatVlanString(made);
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<multi_switch::SwitchListModel::Refusal> Adapter::applySwitchList(const multi_switch::SwitchListModel& model) {
  if (std::optional<multi_switch::SwitchListModel::Refusal> refusal = model.save(m_device.settings())) return refusal;
  m_device.rebuildPortTable(m_device.settings());
  m_device.updateLists();
  m_device.refresh.increment();
  return std::nullopt;
}

// --- PortEditor ----------------------------------------------------------

PortEditor::PortEditor(std::shared_ptr<Device> device, QObject* parent)
    : multi_switch::PortTableEditor(parent), m_device(std::move(device)), m_adapter(*m_device), m_model(m_adapter.portTableConfig()) {
  connect(&m_model, &multi_switch::PortTableModel::changed, this, &PortEditor::changed);
}

PortEditor::~PortEditor() { dispose(); }

QString PortEditor::saveKey(int row, const QString& field) { return QString::number(row) + QLatin1Char(':') + field; }

void PortEditor::show(const QString& text, int ms) {
  if (mounted()) context->showMessage(text, ms);
}

void PortEditor::initializeRows() {
  m_model.setRows(m_adapter.loadRows());
  m_model.refreshInputIdValidity();
  Q_EMIT changed();
}

QCoro::Task<void> PortEditor::loadPortNamesAndInitialize() {
  QPointer<PortEditor> self(this);
  std::shared_ptr<Device> device = m_device;
  if (!m_adapter.isDemo()) {
    m_busy = true;
    Q_EMIT changed();
    QString error;
    try {
      co_await device->getAllSettings(*device);
      co_await device->fetchPortNames();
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

void PortEditor::editAlias(int row, const QString& text) {
  m_model.setAlias(row, text);
  savePortChange(row, QString::fromLatin1(multi_switch::kFieldAlias));
}

void PortEditor::editInputId(int row, const QString& text) {
  m_model.setInputId(row, text);
  if (!m_model.hasError(row, QString::fromLatin1(multi_switch::kFieldInputId)))
    savePortChange(row, QString::fromLatin1(multi_switch::kFieldInputId));
}

void PortEditor::chooseType(int row, const QString& type) {
  if (type.isEmpty() || !m_model.setPortType(row, type)) return;
  savePortChange(row, QString::fromLatin1(multi_switch::kFieldType));
}

void PortEditor::applyBatch(const multi_switch::PortTableModel::BatchRequest& request) {
  for (const auto& [row, field] : m_model.applyBatch(request)) savePortChange(row, field);
  show(m_model.batchMessage(), 2000);
}

void PortEditor::savePortChange(int row, const QString& field) {
  if (m_adapter.isDemo()) return;
  const QString key = saveKey(row, field);
  if (const auto it = m_pending.find(key); it != m_pending.end()) {
    it->second->stop();
    it->second->deleteLater();
    m_pending.erase(it);
  }
  if (field == QLatin1String(multi_switch::kFieldAlias) || field == QLatin1String(multi_switch::kFieldInputId)) {
    QTimer* timer = PreciseTimer::singleShot(this);
    m_pending[key] = timer;
    connect(timer, &QTimer::timeout, this, [this, key, row, field, timer] {
      if (const auto it = m_pending.find(key); it != m_pending.end() && it->second == timer) m_pending.erase(it);
      timer->deleteLater();
      startDetached(executePortChange(row, field), QStringLiteral("KX270 port change"));
    });
    timer->start(static_cast<int>(timings.debounce.count()));
    return;
  }
  startDetached(executePortChange(row, field), QStringLiteral("KX270 port change"));
}

std::optional<QString> PortEditor::rowAddress(const multi_switch::PortRow& row) const {
  if (!row.switchId) return std::nullopt;
  return m_adapter.switchAddress(*row.switchId);
}

QList<int> PortEditor::getAllInputVlansForSwitch(const QString& address) const {
  QList<int> out;
  for (const multi_switch::PortRow& row : m_model.rows()) {
    if (row.type != QLatin1String(multi_switch::kTypeInput)) continue;
    const std::optional<QString> at = row.switchId ? m_adapter.switchAddress(*row.switchId) : m_adapter.deviceAddress();
    if (!at || *at != address) continue;
    if (const std::optional<int> vlan = multi_switch::PortTableModel::inputVlanOf(row.inputId)) out.append(*vlan);
  }
  return out;
}

QCoro::Task<void> PortEditor::executePortChange(int row, QString field) {
  if (row < 0 || row >= m_model.rowCount()) co_return;
  const QString key = saveKey(row, field);
  if (m_inFlight.count(key)) {
    // Run again once the running one is done, so the latest text is written.
    m_again.insert(key);
    co_return;
  }
  QPointer<PortEditor> self(this);
  std::shared_ptr<Device> device = m_device;
  const multi_switch::PortRow r = m_model.row(row);
  const int port = r.globalNumber;
  const QString alias = r.alias.trimmed();
  const bool isInput = r.type == QLatin1String(multi_switch::kTypeInput);
  const bool aliasField = field == QLatin1String(multi_switch::kFieldAlias);
  const bool vlanField = field == QLatin1String(multi_switch::kFieldInputId);
  const bool typeField = field == QLatin1String(multi_switch::kFieldType);
  if (aliasField && !multi_switch::PortTableModel::isValidAlias(alias)) co_return;
  if (vlanField && isInput && (!multi_switch::PortTableModel::inputVlanOf(r.inputId) || m_model.hasError(row, field))) co_return;
  m_inFlight.insert(key);
  QString error;
  try {
    const QString address = rowAddress(r).value_or(QString());
    QPointer<Device> weak(device.get());
    CommandQueue* queue = device->commandQueue();
    if (aliasField) {
      device->patchPortDescpInSettings(port, alias, r.switchId);
      queue->queueCommand(QStringLiteral("updatePortName_%1").arg(port),
                          CommandQueue::Action([weak, port, alias, address] { return queuedName(weak, port, alias, address); }));
    } else if (typeField) {
      const std::optional<Json> record = m_adapter.resolve(r.handle);
      const Json* stored = record ? member(*record, "descp") : nullptr;
      const QString descp = !alias.isEmpty() ? alias : (stored ? jsonValueText(*stored) : QString());
      const QString type = r.type;
      const int mode = type == QLatin1String(multi_switch::kTypeInput)    ? kInputPortMode
                       : type == QLatin1String(multi_switch::kTypeOutput) ? kOutputPortMode
                                                                           : 1;
      device->patchPortEntry(r.handle.key, Json{{"portType", type}, {"descp", descp}, {"portMode", mode}});
      queue->queueCommand(QStringLiteral("setPortMode_%1").arg(port),
                          CommandQueue::Action([weak, port, descp, type] { return queuedMode(weak, port, descp, type); }));
    } else if (vlanField && isInput) {
      const int vlan = multi_switch::PortTableModel::inputVlanOf(r.inputId).value_or(1);
      device->patchInputVlanInSettings(port, vlan, r.switchId);
      const QList<int> vlans = getAllInputVlansForSwitch(address.isEmpty() ? m_adapter.deviceAddress() : address);
      queue->queueCommand(QStringLiteral("updatePortVlanCfg_%1").arg(port),
                          CommandQueue::Action([weak, port, vlan, vlans, address] {
                            return queuedInputWrite(weak, port, vlan, vlans, address);
                          }));
    }
    // The table is rebuilt from the page data: the local change goes there first.
    device->parseSettings();
    device->rebuildPortTable(device->settings());
    device->updateLists();
    if (!m_adapter.isDemo()) {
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

void PortEditor::resetSaveConfigurationTimer() {
  if (!m_configTimer) {
    m_configTimer = PreciseTimer::singleShot(this);
    connect(m_configTimer, &QTimer::timeout, this,
            [this] { startDetached(timedConfigurationSave(), QStringLiteral("KX270 timed save")); });
  }
  m_configTimer->start(static_cast<int>(timings.timedSave.count()));
}

QCoro::Task<void> PortEditor::timedConfigurationSave() {
  if (!m_configSaveOwed || m_adapter.isDemo()) co_return;
  QPointer<PortEditor> self(this);
  std::shared_ptr<Device> device = m_device;
  QString error;
  bool saved = false;
  try {
    co_await waitForQueue(device, timings);
    saved = co_await device->saveConfiguration();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("Error saving configuration: ") + error);
    show(QStringLiteral("Error saving configuration: ") + error, 2000);
    co_return;
  }
  if (saved) {
    m_configSaveOwed = false;
    debugLog(QStringLiteral("Configuration saved after debounce period"));
    co_return;
  }
  // The flag stays, so the next edit or leaving the page saves again.
  debugLog(device->lastSaveError.value_or(QStringLiteral("Configuration save failed after debounce period")));
  show(device->lastSaveError.value_or(QString::fromLatin1(editor_texts::kSaveFailed)), 3000);
}

QCoro::Task<void> PortEditor::flushDebouncedSaves() {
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

QCoro::Task<bool> PortEditor::leave() {
  QPointer<PortEditor> self(this);
  std::shared_ptr<Device> device = m_device;
  co_await flushDebouncedSaves();
  if (!self) co_return false;
  device->parseSettings();
  device->rebuildPortTable(device->settings());
  device->updateLists();
  device->refresh.increment();
  device->pauseTimer = false;
  if (m_configTimer) m_configTimer->stop();
  co_return m_configSaveOwed && !m_adapter.isDemo();
}

QCoro::Task<bool> PortEditor::saveConfigurationAfterChangesComplete(std::shared_ptr<Device> device,
                                                                    multi_switch::WriteTimings timings) {
  co_await waitForQueue(device, timings);
  co_await preciseSleep(timings.beforeSave);
  QString error;
  bool saved = false;
  try {
    saved = co_await device->saveConfiguration();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("Error saving configuration: ") + error);
    throw std::runtime_error(error.toStdString());
  }
  if (saved) debugLog(QStringLiteral("Configuration saved after all changes completed"));
  else debugLog(device->lastSaveError.value_or(QStringLiteral("Configuration save failed after changes completed")));
  device->refresh.increment();
  co_return saved;
}

QCoro::Task<std::function<QCoro::Task<void>()>> PortEditor::leaveAndFinish() {
  QPointer<PortEditor> self(this);
  const std::shared_ptr<Device> device = m_device;
  const multi_switch::WriteTimings saveTimings = timings;
  const bool owed = co_await leave();
  std::function<QCoro::Task<void>()> rest;
  if (self && owed) rest = [device, saveTimings] { return saveAfterNavigation(device, saveTimings); };
  co_return rest;
}

QCoro::Task<void> PortEditor::fixInputVlans() {
  if (m_adapter.isDemo()) co_return;
  QPointer<PortEditor> self(this);
  m_busy = true;
  Q_EMIT changed();
  QString error;
  int count = 0;
  try {
    const multi_switch::PortTableModel::FixPlan plan = m_model.fixInputVlansPlan(
        [this](const multi_switch::PortRow& row) -> std::optional<QString> {
          if (!row.switchId) return m_adapter.deviceAddress();
          return m_adapter.switchAddress(*row.switchId);
        });
    QPointer<Device> weak(m_device.get());
    CommandQueue* queue = m_device->commandQueue();
    for (const auto& [address, vlans] : plan.vlansByAddress) {
      if (vlans.isEmpty()) continue;
      const QString at = address;
      const QList<int> list = vlans;
      queue->queueCommand(QStringLiteral("createVlans_switch_") + address,
                          CommandQueue::Action([weak, list, at] { return queuedCreate(weak, list, at); }));
    }
    for (const auto& m : plan.memberships) {
      const int port = m.port;
      const int vlan = m.vlan;
      const QString at = m.address.value_or(QString());
      const QList<int> none;
      queue->queueCommand(QStringLiteral("updatePortVlanCfg_%1").arg(port),
                          CommandQueue::Action([weak, port, vlan, none, at] { return queuedInputWrite(weak, port, vlan, none, at); }));
      ++count;
    }
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (error.isEmpty()) {
    show(multi_switch::fixQueuedMessage(count), 0);
  } else {
    debugLog(QStringLiteral("Error fixing input VLANs: ") + error);
    show(QStringLiteral("Error fixing inputs: ") + error, 0);
  }
  m_busy = false;
  Q_EMIT changed();
}

void PortEditor::dispose() {
  for (auto& [key, timer] : m_pending) {
    timer->stop();
    timer->deleteLater();
  }
  m_pending.clear();
  m_inFlight.clear();
  m_again.clear();
  if (m_configTimer) m_configTimer->stop();
}

}  // namespace brelo::kx270
