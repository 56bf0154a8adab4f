#include "feature/devices/kx266/port_editor.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <QPointer>
#include <QVariantList>

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx266/constants.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx266 {

namespace port_editor_detail {

// An integer, or decimal text read as one, else `fallback`.
int toInt(const Json& record, const char* key, int fallback) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  if (it == record.end()) return fallback;
  return multi_switch::lenientInt(*it).value_or(fallback);
}

QString textOf(const Json& record, const char* key) {
  if (!record.is_object()) return {};
  const auto it = record.find(key);
  return it == record.end() || it->is_null() ? QString() : jsonValueText(*it);
}

int intOfText(const QString& text, int fallback) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

bool usableAddress(const QString& address) {
  return !address.isEmpty() && address != QLatin1String(net::kDemoAddress) && checkIp(address);
}

struct Command {
  QString name;
  QVariantList arguments;
};

// Each switch's commands, switches in the order of their first command.
class SwitchQueues {
 public:
  void add(const QString& address, Command command) {
    auto it = std::find_if(m_queues.begin(), m_queues.end(), [&](const auto& q) { return q.first == address; });
    if (it == m_queues.end()) {
      m_queues.push_back({address, {}});
      it = std::prev(m_queues.end());
    }
    it->second.push_back(std::move(command));
  }
  const std::vector<std::pair<QString, std::vector<Command>>>& queues() const { return m_queues; }

 private:
  std::vector<std::pair<QString, std::vector<Command>>> m_queues;
};

QCoro::Task<bool> send(std::shared_ptr<Device> device, Command command) {
  const bool ok = co_await device->sendCommand(command.name, command.arguments);
  co_return ok;
}

// Two commands at a time, in queue order; a failure does not stop the rest.
QCoro::Task<bool> runQueuedCommands(std::shared_ptr<Device> device, std::vector<Command> commands) {
  bool all = true;
  for (size_t i = 0; i < commands.size(); i += 2) {
    QCoro::Task<bool> first = send(device, commands[i]);
    std::optional<QCoro::Task<bool>> second;
    if (i + 1 < commands.size()) second.emplace(send(device, commands[i + 1]));
    const bool a = co_await std::move(first);
    bool b = true;
    if (second) b = co_await std::move(*second);
    all = all && a && b;
  }
  co_return all;
}

Json* recordOf(Device& device, const multi_switch::PortRowHandle& handle) {
  Json& ports = device.ports();
  if (!ports.is_object()) return nullptr;
  const auto group = ports.find(handle.group);
  if (group == ports.end() || !group->is_object()) return nullptr;
  const auto it = group->find(handle.key);
  if (it == group->end() || !it->is_object()) return nullptr;
  return &*it;
}

const Json& switchEntries(const Json& settings) {
  static const Json none = Json::array();
  if (!settings.contains("options") || !settings["options"].is_object()) return none;
  const Json& options = settings["options"];
  if (!options.contains("switches") || !options["switches"].is_array()) return none;
  return options["switches"];
}

}  // namespace port_editor_detail
using namespace port_editor_detail;

QString fabricTypeOf(const QString& mode, int pvid) {
  const QString m = mode.trimmed().toLower();
  if (m == QLatin1String("hybrid")) return QString::fromLatin1(multi_switch::kTypeOutput);
  if (m == QLatin1String("trunk")) return QString::fromLatin1(multi_switch::kTypeTrunk);
  if (m == QLatin1String("access") && pvid != 1) return QString::fromLatin1(multi_switch::kTypeInput);
  return QString::fromLatin1(multi_switch::kTypeSwitch);
}

// --- Adapter -------------------------------------------------------------

int Adapter::defaultPortCount() const { return Device::resolveFabricSwitchModel(QString()).portCount; }

multi_switch::PortTableConfig Adapter::portTableConfig() const {
  multi_switch::PortTableConfig config;
  config.types = {QString::fromLatin1(multi_switch::kTypeInput), QString::fromLatin1(multi_switch::kTypeOutput),
                  QString::fromLatin1(multi_switch::kTypeSwitch), QString::fromLatin1(multi_switch::kTypeTrunk)};
  config.summaryTrunkAndChanged = true;
  config.switchFilterHasZero = false;
  config.copperSections = true;
  return config;
}

multi_switch::SwitchListConfig Adapter::switchListConfig() const {
  multi_switch::SwitchListConfig config;
  config.models = m_device.switchModels();
  config.defaultPortCount = defaultPortCount();
  config.aliasPattern = QString::fromLatin1(editor_texts::kSwitchAliasPattern);
  config.title = QString::fromLatin1(editor_texts::kSwitchSetup);
  config.addLabel = QString::fromLatin1(editor_texts::kAddSwitch);
  config.nextIdSkipsTypedIds = true;
  config.lowestId = 1;
  config.anyRowRemovable = true;
  config.titleFollowsIdField = true;
  config.invalidLineFollowsTyping = true;
  config.aliasLabel = QString::fromLatin1(editor_texts::kAliasLabel);
  config.stackedCard = true;
  config.errorIconInHeader = true;
  config.loadModel = [](const QString& name) { return Device::resolveFabricSwitchModel(name).model; };
  config.modelLabel = [](const QString& name) { return Device::resolveFabricSwitchModel(name).dropdownLabel(); };
  config.modelPortCount = [](const QString& name) { return Device::resolveFabricSwitchModel(name).portCount; };
  config.addressValid = [](const QString& text) { return text == QLatin1String(net::kDemoAddress) || checkIp(text); };
  if (m_device.isDemoMode()) config.emptyAddressFill = QString::fromLatin1(net::kDemoAddress);
  config.invalidTitle = QString::fromLatin1(editor_texts::kInvalidTitle);
  config.invalidText = QString::fromLatin1(editor_texts::kCorrectSwitches);
  // A new switch has the record's product model; a demo record's switches the demo address.
  const FabricSwitchModel model = Device::resolveFabricSwitchModel(Device::defaultModelForKxId(m_device.item.kxId));
  const QString address = m_device.isDemoMode() ? QString::fromLatin1(net::kDemoAddress) : QString();
  config.newEntry = [model, address](int id) {
    return Json{{"alias", QString::fromLatin1(editor_texts::kNewSwitchAlias) + QString::number(id)},
                {"model", model.model},
                {"kxId", model.kxId},
                {"ipaddr", address},
                {"switchId", id},
                {"portCount", model.portCount}};
  };
  return config;
}

QString Adapter::typeOfRole(const QString& role) const { return role; }
QString Adapter::roleOfType(const QString& type) const { return type; }

std::vector<multi_switch::PortRow> Adapter::loadRows() {
  struct Sorted {
    int switchId;
    int portNumber;
    multi_switch::PortRow row;
  };
  std::vector<Sorted> sorted;
  const Json& ports = m_device.ports();
  for (const char* group : kGroups) {
    if (!ports.is_object() || !ports.contains(group) || !ports[group].is_object()) continue;
    for (auto it = ports[group].begin(); it != ports[group].end(); ++it) {
      const Json& record = it.value();
      if (!record.is_object()) continue;
      multi_switch::PortRow row;
      row.handle = {group, it.key()};
      const int switchId = toInt(record, "switchId", 0);
      const int portNumber = toInt(record, "portNumber", 0);
      row.switchId = switchId;
      row.globalNumber = portNumber;
      row.portNumber = portNumber;
      // The search reads the record's own port number text (empty when absent).
      row.searchNumber = textOf(record, "portNumber");
      row.searchPortNumber = false;
      row.numberRead = record.contains("portNumber") && multi_switch::lenientInt(record["portNumber"]).has_value();
      row.alias = textOf(record, "portAlias");
      row.inputId = textOf(record, "pvid");
      row.type = fabricTypeOf(textOf(record, "mode"), toInt(record, "pvid", 1));
      sorted.push_back({switchId, portNumber, std::move(row)});
    }
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.portNumber < b.portNumber;
  });
  std::vector<multi_switch::PortRow> rows;
  rows.reserve(sorted.size());
  for (Sorted& s : sorted) rows.push_back(std::move(s.row));
  return rows;
}

std::optional<Json> Adapter::resolve(const multi_switch::PortRowHandle& handle) const {
  if (const Json* record = recordOf(m_device, handle)) return *record;
  return std::nullopt;
}

std::optional<QString> Adapter::switchAddress(int switchId) const {
  const QString address = m_device.switchIpForId(switchId);
  if (address.isEmpty()) return std::nullopt;
  return address;
}

QString Adapter::deviceAddress() const { return m_device.item.ipaddr; }

std::optional<multi_switch::SwitchListModel::Refusal> Adapter::applySwitchList(const multi_switch::SwitchListModel& model) {
  if (std::optional<multi_switch::SwitchListModel::Refusal> refusal = model.save(m_device.settings())) return refusal;
  // The model chosen decides the entry's model id and port count.
  for (Json& entry : m_device.settings()["options"]["switches"]) {
    if (!entry.is_object()) continue;
    const FabricSwitchModel chosen = Device::resolveFabricSwitchModel(textOf(entry, "model"));
    entry["model"] = chosen.model;
    entry["kxId"] = chosen.kxId;
    entry["portCount"] = chosen.portCount;
  }
  // Every listed switch gets its settings entry (demo data on a demo record).
  const Json switches = switchEntries(m_device.settings());
  for (const Json& entry : switches) {
    const int switchId = toInt(entry, "switchId", 0);
    if (switchId > 0) m_device.ensureSwitchSettings(textOf(entry, "ipaddr"), Device::portCountOf(entry), switchId);
  }
  m_device.ports() = m_device.parsePorts(m_device.settings());
  m_device.refresh.increment();
  return std::nullopt;
}

QCoro::Task<std::optional<multi_switch::SwitchListModel::Refusal>> Adapter::finishSwitchList(std::shared_ptr<DeviceDriver> driver) {
  const std::shared_ptr<Device> device = std::dynamic_pointer_cast<Device>(driver);
  if (!device) co_return std::nullopt;
  const QLatin1String demo(net::kDemoAddress);
  if (const std::optional<Json> primary = Device::primarySwitch(switchEntries(device->settings()))) {
    const QString address = textOf(*primary, "ipaddr");
    if (!address.isEmpty() && address != demo) device->item.ipaddr = address;
  }
  device->persistLocalState();
  bool stored = true;
  if (device->item.ipaddr != demo) {
    DeviceItem record = device->item;
    stored = co_await DeviceData::updateDevice(record.id, record);
  }
  const bool read = co_await device->readAllSettings();
  using Refusal = multi_switch::SwitchListModel::Refusal;
  if (!stored) co_return Refusal{QString::fromLatin1(editor_texts::kErrorsTitle), QString::fromLatin1(editor_texts::kRecordNotStored)};
  if (read) co_return Refusal{QString::fromLatin1(editor_texts::kSuccessTitle), QString::fromLatin1(editor_texts::kSwitchesSaved)};
  co_return Refusal{QString::fromLatin1(editor_texts::kErrorsTitle), QString::fromLatin1(editor_texts::kSwitchesUnreached)};
}

// --- PortEditor ----------------------------------------------------------

PortEditor::PortEditor(std::shared_ptr<Device> device, QObject* parent)
    : multi_switch::PortTableEditor(parent), m_device(std::move(device)), m_adapter(*m_device), m_model(m_adapter.portTableConfig()) {
  connect(&m_model, &multi_switch::PortTableModel::changed, this, &PortEditor::changed);
}

void PortEditor::show(const QString& text, int ms) {
  if (isMounted(context)) context->showMessage(text, ms);
}

void PortEditor::reloadFromDevice() {
  m_model.setRows(m_adapter.loadRows());
  Q_EMIT changed();
}

QCoro::Task<void> PortEditor::loadPortNamesAndInitialize() {
  reloadFromDevice();
  co_return;
}

void PortEditor::editAlias(int row, const QString& text) { m_model.setAlias(row, text); }

void PortEditor::editInputId(int row, const QString& text) { m_model.setInputId(row, text); }

void PortEditor::chooseType(int row, const QString& type) {
  if (!type.isEmpty()) m_model.setPortType(row, type);
}

void PortEditor::applyBatch(const multi_switch::PortTableModel::BatchRequest& request) {
  m_model.applyBatch(request);
  m_model.refreshInputIdValidity();
  show(QString::fromLatin1(editor_texts::kBatchDone).arg(m_model.selection().size()), 2000);
}

QCoro::Task<std::optional<std::function<QCoro::Task<void>()>>> PortEditor::leaveAndFinish() {
  // Edits that were not saved are dropped; nothing runs on.
  co_return std::function<QCoro::Task<void>()>();
}

void PortEditor::resetFields() {
  reloadFromDevice();
  show(QString::fromLatin1(editor_texts::kReset), 2000);
}

QString PortEditor::sectionTitle(const Json& settings, int switchId, const QString&) const {
  return multi_switch::switchTitleOr(settings, switchId, m_device->switchIpForId(switchId));
}

QCoro::Task<void> PortEditor::runSave() {
  QPointer<PortEditor> self(this);
  const std::optional<Outcome> outcome = co_await saveChanges();
  if (self && outcome) Q_EMIT saveEnded(outcome->title, outcome->text);
}

QCoro::Task<std::optional<PortEditor::Outcome>> PortEditor::saveChanges() {
  if (m_busy) co_return std::nullopt;
  QPointer<PortEditor> self(this);
  m_busy = true;
  Q_EMIT changed();
  m_model.refreshInputIdValidity();
  std::optional<Outcome> outcome;
  bool anyError = false;
  bool idError = false;
  for (int i = 0; i < m_model.rowCount(); ++i) {
    if (!m_model.row(i).errors.isEmpty()) anyError = true;
    if (m_model.hasError(i, QString::fromLatin1(multi_switch::kFieldInputId))) idError = true;
  }
  if (idError) {
    outcome = Outcome{QString::fromLatin1(editor_texts::kInvalidIdTitle), QString::fromLatin1(editor_texts::kInvalidIdText)};
  } else if (anyError) {
    outcome = Outcome{QString::fromLatin1(editor_texts::kInvalidTitle), QString::fromLatin1(editor_texts::kInvalidText)};
  } else if (m_model.changedCount() == 0) {
    debugLog(QStringLiteral("No changes made to save."));
    show(QString::fromLatin1(editor_texts::kNoChanges), 2000);
  } else {
    QString error;
    try {
      outcome = co_await sendChanges();
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!self) co_return std::nullopt;
    if (!error.isEmpty()) {
      debugLog(QStringLiteral("Error during save: ") + error);
      outcome = Outcome{QString::fromLatin1(editor_texts::kErrorTitle), QString::fromLatin1(editor_texts::kErrorText) + error};
    }
  }
  m_busy = false;
  Q_EMIT changed();
  if (outcome && !isMounted(context)) co_return std::nullopt;
  co_return outcome;
}

QCoro::Task<std::optional<PortEditor::Outcome>> PortEditor::sendChanges() {
  QPointer<PortEditor> self(this);
  const std::shared_ptr<Device> device = m_device;
  // The rows as they are now: the page's edits do not change them while the save runs.
  const std::vector<multi_switch::PortRow> rows = m_model.rows();
  bool result = true;

  // Every input VLAN on every switch before any port changes.
  QList<int> inputVlans;
  for (const multi_switch::PortRow& row : rows) {
    if (row.type != QLatin1String(multi_switch::kTypeInput)) continue;
    const int id = intOfText(row.inputId, 0);
    if (id > 1 && !inputVlans.contains(id)) inputVlans.append(id);
  }
  const Json switches = switchEntries(device->settings());
  for (const Json& entry : switches) {
    if (!entry.is_object()) continue;
    const QString address = textOf(entry, "ipaddr");
    const int switchId = toInt(entry, "switchId", 0);
    if (switchId == 0) continue;
    const std::string key = std::to_string(switchId);
    for (int vlan : inputVlans) {
      // Looked up again after every wait: a status read may have replaced the cache.
      Json& data = device->settings()[key];
      if (!data.is_object()) data = Json::object();
      Json& cache = data[kVlanPath];
      if (!cache.is_object() || !cache.contains("vlans") || !cache["vlans"].is_array()) cache = Json{{"vlans", Json::array()}};
      bool known = false;
      for (const Json& v : cache["vlans"])
        if (intOfText(textOf(v, "vlanId"), -1) == vlan) known = true;
      if (known) continue;
      debugLog(QStringLiteral("Initializing VLAN %1 on Switch %2 (%3)").arg(vlan).arg(switchId).arg(address));
      const QString alias = QStringLiteral("VLAN") + QString::number(vlan);
      bool made = true;
      if (usableAddress(address)) {
        const QVariantList arguments{address, vlan, alias, QStringLiteral("true")};
        made = co_await device->sendCommand(QStringLiteral("setVlan"), arguments);
        if (!made) result = false;
      }
      // Cached only when the switch has it, so a failed one is sent again next time.
      if (made) {
        Json& again = device->settings()[key][kVlanPath];
        if (!again.is_object() || !again.contains("vlans") || !again["vlans"].is_array()) again = Json{{"vlans", Json::array()}};
        again["vlans"].push_back(Json{{"vlanId", vlan}, {"vlanAlias", alias}, {"untaggedMembers", Json::array()},
                                      {"taggedMembers", Json::array()}});
      }
    }
  }
  if (!self) co_return std::nullopt;

  // The rows' commands, the records changed as they go.
  std::vector<int> starting;
  starting.reserve(rows.size());
  for (const multi_switch::PortRow& row : rows) {
    const Json* record = recordOf(*device, row.handle);
    starting.push_back(record ? toInt(*record, "pvid", 1) : 1);
  }
  SwitchQueues queues;
  auto retarget = [&](int newPvid, int oldPvid, size_t changedRow) {
    for (size_t j = 0; j < rows.size(); ++j) {
      if (j == changedRow || rows[j].type != QLatin1String(multi_switch::kTypeOutput)) continue;
      if (rows[j].changed.contains(QLatin1String(multi_switch::kFieldType)) || starting[j] != oldPvid) continue;
      Json* record = recordOf(*device, rows[j].handle);
      if (!record) continue;
      (*record)["pvid"] = newPvid;
      (*record)["input"] = newPvid;
      const int switchId = toInt(*record, "switchId", 0);
      const int portNumber = toInt(*record, "portNumber", 0);
      device->writeRawPortFields(switchId, portNumber, Json{{"pvid", newPvid}});
      const QString address = device->switchIpForId(switchId);
      if (!address.isEmpty()) queues.add(address, {QStringLiteral("setPvid"), {address, portNumber, newPvid}});
    }
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const multi_switch::PortRow& row = rows[i];
    if (row.changed.isEmpty()) continue;
    Json* record = recordOf(*device, row.handle);
    if (!record) {
      debugLog(QStringLiteral("Warning: port %1 of switch %2 is gone. Skipping.").arg(row.portNumber).arg(row.switchId.value_or(0)));
      result = false;
      continue;
    }
    const int switchId = toInt(*record, "switchId", 0);
    const int portNumber = toInt(*record, "portNumber", 0);
    if (switchId == 0 || portNumber == 0) continue;
    const QString address = device->switchIpForId(switchId);
    if (address.isEmpty()) {
      debugLog(QStringLiteral("Warning: Could not find IP for switch ID %1. Skipping port %2.").arg(switchId).arg(portNumber));
      // The edit did not reach a switch: the save says so.
      result = false;
      continue;
    }
    if (row.changed.contains(QLatin1String(multi_switch::kFieldAlias))) {
      (*record)["portAlias"] = row.alias;
      queues.add(address, {QStringLiteral("setAlias"), {address, portNumber, row.alias}});
      device->writeRawPortFields(switchId, portNumber, Json{{"portAlias", row.alias}});
    }
    if (!row.changed.contains(QLatin1String(multi_switch::kFieldType)) &&
        !row.changed.contains(QLatin1String(multi_switch::kFieldInputId)))
      continue;
    const int newId = intOfText(row.inputId, 1);
    const int oldPvid = toInt(*record, "pvid", 1);
    const bool wasInput = textOf(*record, "mode").trimmed().toLower() == QLatin1String("access") && oldPvid != 1;
    (*record)["type"] = row.type;
    if (row.type == QLatin1String(multi_switch::kTypeInput)) {
      (*record)["mode"] = "access";
      (*record)["pvid"] = newId;
      queues.add(address, {QStringLiteral("setInput"), {address, portNumber, newId}});
      device->writeRawPortFields(switchId, portNumber, Json{{"mode", "access"}, {"pvid", newId}});
      if (wasInput && oldPvid >= 2 && newId != oldPvid) retarget(newId, oldPvid, i);
      continue;
    }
    QString mode;
    Command command;
    if (row.type == QLatin1String(multi_switch::kTypeOutput)) {
      mode = QStringLiteral("hybrid");
      (*record)["input"] = 1;
      command = {QStringLiteral("setOutput"), {address, portNumber, 1}};
    } else if (row.type == QLatin1String(multi_switch::kTypeTrunk)) {
      mode = QStringLiteral("trunk");
      command = {QStringLiteral("setTrunk"), {address, portNumber}};
    } else {
      mode = QStringLiteral("access");
      command = {QStringLiteral("setSwitch"), {address, portNumber}};
    }
    (*record)["mode"] = mode;
    (*record)["pvid"] = 1;
    queues.add(address, std::move(command));
    device->writeRawPortFields(switchId, portNumber, Json{{"mode", mode}, {"pvid", 1}});
    if (wasInput && oldPvid >= 2) retarget(1, oldPvid, i);
  }

  // One switch after the other, two commands at a time.
  for (const auto& [address, commands] : queues.queues()) {
    const bool ok = co_await runQueuedCommands(device, commands);
    if (!ok) result = false;
  }
  co_await preciseSleep(timings.beforeSave);
  std::vector<QCoro::Task<bool>> saves;
  for (const Json& entry : switches) {
    if (!entry.is_object()) continue;
    const QString address = textOf(entry, "ipaddr");
    if (!usableAddress(address)) continue;
    debugLog(QStringLiteral("Sending save command to ") + address);
    saves.push_back(send(device, {QStringLiteral("save"), {address}}));
  }
  for (auto& save : saves)
    if (!co_await std::move(save)) result = false;
  co_await preciseSleep(timings.afterSave);

  // The port state regrouped by the rows' types, then merged back into the cached port lists.
  Json regrouped = Json::object();
  int counters[4] = {1, 1, 1, 1};
  const char* indexKeys[4] = {"inputIndex", "outputIndex", "switchIndex", "trunkIndex"};
  for (const char* group : kGroups) regrouped[group] = Json::object();
  for (const multi_switch::PortRow& row : rows) {
    const Json* record = recordOf(*device, row.handle);
    if (!record) continue;
    int g = 2;
    if (row.type == QLatin1String(multi_switch::kTypeInput)) g = 0;
    else if (row.type == QLatin1String(multi_switch::kTypeOutput)) g = 1;
    else if (row.type == QLatin1String(multi_switch::kTypeTrunk)) g = 3;
    Json moved = *record;
    moved[indexKeys[g]] = counters[g];
    if (g == 1) moved["input"] = moved.value("pvid", Json(1));
    regrouped[kGroups[g]][std::to_string(counters[g])] = std::move(moved);
    ++counters[g];
  }
  Json& ports = device->ports();
  for (const char* group : kGroups) ports[group] = regrouped[group];
  device->parseSettings(ports);
  if (device->item.ipaddr != QLatin1String(net::kDemoAddress)) device->persistLocalState();
  device->refresh.increment();
  if (!self) co_return std::nullopt;
  reloadFromDevice();
  if (result) co_return Outcome{QString::fromLatin1(editor_texts::kSuccessTitle), QString::fromLatin1(editor_texts::kSuccessText)};
  co_return Outcome{QString::fromLatin1(editor_texts::kErrorsTitle), QString::fromLatin1(editor_texts::kErrorsText)};
}

}  // namespace brelo::kx266
