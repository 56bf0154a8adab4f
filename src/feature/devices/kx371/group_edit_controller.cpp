#include "feature/devices/kx371/group_edit_controller.h"

#include <algorithm>

#include <QRegularExpression>

#include "common/debug_log.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/groups.h"
#include "feature/devices/kx371/parser.h"

namespace brelo::kx371 {

namespace group_edit_detail {

Json intArray(QList<int> ids, bool sorted) {
  if (sorted) std::sort(ids.begin(), ids.end());
  Json out = Json::array();
  for (const int id : ids) out.push_back(id);
  return out;
}

int mapSize(const Json& ports, const char* kind) {
  if (!ports.is_object()) return 0;
  const auto it = ports.find(kind);
  return it != ports.end() && it->is_object() ? static_cast<int>(it->size()) : 0;
}

Json numbers(int count) {
  Json out = Json::array();
  for (int n = 1; n <= count; ++n) out.push_back(n);
  return out;
}

}  // namespace group_edit_detail
using namespace group_edit_detail;

GroupEditController::GroupEditController(std::shared_ptr<Device> device, QObject* parent)
    : QObject(parent), m_device(std::move(device)) {
  initialize();
}

void GroupEditController::setHasChanges(bool on) {
  if (m_hasChanges == on) return;
  m_hasChanges = on;
  Q_EMIT hasChangesChanged(on);
}

void GroupEditController::initialize() {
  m_cards.clear();
  Json& settings = m_device->settings();
  if (settings.is_object() && settings.contains(keys::kGroups) && settings[keys::kGroups].is_object()) {
    for (const Json& g : sortedGroups(settings)) {
      if (!g.is_object()) continue;
      const auto name = g.find(keys::kName);
      m_cards.push_back({g, name != g.end() && name->is_string() ? jsonString(*name) : QString(), {}});
    }
  } else {
    if (!settings.is_object()) settings = Json::object();
    settings[keys::kGroups] = Json::object();
    debugLog(QStringLiteral("Initialized empty 'groups' map in device settings."));
  }
  setHasChanges(false);
  Q_EMIT cardsChanged();
}

void GroupEditController::nameEdited(int index, const QString& text) {
  if (index < 0 || index >= m_cards.size()) return;
  m_cards[index].name = text;
  setHasChanges(true);
  if (!m_cards[index].errors.isEmpty()) {
    m_cards[index].errors.clear();
    Q_EMIT cardsChanged();
  }
}

void GroupEditController::addGroup() {
  QSet<int> ids;
  for (const GroupCard& c : m_cards)
    if (const std::optional<int> id = groupIdOf(c.group)) ids.insert(*id);
  int next = 1;
  while (ids.contains(next)) ++next;
  Json record;
  if (m_cards.isEmpty()) {
    const Json& ports = m_device->ports();
    record = Json{{keys::kId, 0},
                  {keys::kName, texts::kDefaultGroupName},
                  {keys::kInputs, numbers(mapSize(ports, keys::kInputs))},
                  {keys::kOutputs, numbers(mapSize(ports, keys::kOutputs))}};
  } else {
    record = Json{{keys::kId, next},
                  {keys::kName, QStringLiteral("New Group %1").arg(next)},
                  {keys::kInputs, Json::array()},
                  {keys::kOutputs, Json::array()}};
  }
  m_cards.push_back({record, jsonString(record[keys::kName]), {}});
  setHasChanges(true);
  Q_EMIT cardsChanged();
}

void GroupEditController::deleteGroup(int index) {
  if (index < 0 || index >= m_cards.size()) return;
  m_cards.removeAt(index);
  setHasChanges(true);
  Q_EMIT cardsChanged();
}

void GroupEditController::portsChanged(int index, const QSet<int>& inputs, const QSet<int>& outputs) {
  if (index < 0 || index >= m_cards.size()) return;
  Json& g = m_cards[index].group;
  const QList<int> oldIn = portList(g, keys::kInputs);
  const QList<int> oldOut = portList(g, keys::kOutputs);
  if (QSet<int>(oldIn.begin(), oldIn.end()) == inputs && QSet<int>(oldOut.begin(), oldOut.end()) == outputs) {
    debugLog(QStringLiteral("No port changes detected for group index %1.").arg(index));
    return;
  }
  g[keys::kInputs] = intArray(QList<int>(inputs.begin(), inputs.end()), true);
  g[keys::kOutputs] = intArray(QList<int>(outputs.begin(), outputs.end()), true);
  setHasChanges(true);
  debugLog(QStringLiteral("Port changes applied for group index %1.").arg(index));
  Q_EMIT cardsChanged();
}

SaveOutcome GroupEditController::save() {
  static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_\\-\\s]+$"));
  QList<QString> seen;
  bool failed = false;
  for (int i = 0; i < m_cards.size(); ++i) {
    GroupCard& card = m_cards[i];
    card.errors.clear();
    const QString name = card.name.trimmed();
    if (name.isEmpty()) {
      card.errors.insert(QLatin1String(group_texts::kErrName));
      failed = true;
    }
    // QRegularExpression's \s also takes Unicode blanks; the check is about ASCII names.
    bool ascii = true;
    for (const QChar c : name) ascii = ascii && c.unicode() < 128;
    if (!ascii || !allowed.match(name).hasMatch()) {
      card.errors.insert(QLatin1String(group_texts::kErrFormat));
      failed = true;
    }
    if (!name.isEmpty()) {
      const QString lower = name.toLower();
      if (seen.contains(lower)) {
        card.errors.insert(QLatin1String(group_texts::kErrDuplicate));
        for (int k = 0; k < i; ++k) {
          if (m_cards[k].name.trimmed().toLower() == lower) {
            m_cards[k].errors.insert(QLatin1String(group_texts::kErrDuplicate));
            break;
          }
        }
        failed = true;
      } else {
        seen << lower;
      }
    }
  }
  Q_EMIT cardsChanged();
  if (failed)
    return {SaveOutcome::Kind::invalid, QString::fromUtf8(group_texts::kInvalidInputTitle),
            QString::fromUtf8(group_texts::kInvalidInputText)};
  try {
    Json groups = Json::object();
    for (int i = 0; i < m_cards.size(); ++i) {
      const GroupCard& card = m_cards[i];
      const std::optional<int> id = groupIdOf(card.group);
      if (!id) {
        debugLog(QStringLiteral("Error saving group: Invalid or missing ID for group data at index %1: ").arg(i) +
                 jsonEncode(card.group));
        return {SaveOutcome::Kind::badId, QString::fromUtf8(group_texts::kSaveErrorTitle),
                QStringLiteral("Failed to save group \"") + card.name.trimmed() + QStringLiteral("\": Invalid ID found.")};
      }
      Json record = card.group;
      record[keys::kName] = card.name.trimmed();
      record[keys::kInputs] = intArray(portList(card.group, keys::kInputs), false);
      record[keys::kOutputs] = intArray(portList(card.group, keys::kOutputs), false);
      groups[std::to_string(*id)] = record;
      m_cards[i].group = record;
    }
    m_device->settings()[keys::kGroups] = std::move(groups);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error saving groups: ") + QString::fromUtf8(e.what()));
    return {SaveOutcome::Kind::error, QString::fromUtf8(group_texts::kErrorTitle),
            QLatin1String(group_texts::kErrorText) + QString::fromUtf8(e.what())};
  }
  setHasChanges(false);
  m_device->refresh.increment();
  return {SaveOutcome::Kind::saved, QString::fromUtf8(group_texts::kSuccessTitle),
          QString::fromUtf8(group_texts::kSuccessText)};
}

void GroupEditController::reset() { initialize(); }

QString GroupEditController::errorText(int index) const {
  if (index < 0 || index >= m_cards.size()) return {};
  const QSet<QString>& e = m_cards[index].errors;
  if (e.contains(QLatin1String(group_texts::kErrName))) return QString::fromUtf8(group_texts::kNameEmpty);
  if (e.contains(QLatin1String(group_texts::kErrFormat))) return QString::fromUtf8(group_texts::kNameFormat);
  if (e.contains(QLatin1String(group_texts::kErrDuplicate))) return QString::fromUtf8(group_texts::kNameDuplicate);
  return {};
}

QString GroupEditController::portNames(const QList<int>& ids, const char* kind) const {
  if (ids.isEmpty()) return QString::fromUtf8(group_texts::kNone);
  const Json& ports = m_device->ports();
  const Json* map = ports.is_object() && ports.contains(kind) && ports[kind].is_object() ? &ports[kind] : nullptr;
  const bool inputs = QLatin1String(kind) == QLatin1String(keys::kInputs);
  QStringList parts;
  for (const int id : ids) {
    const std::string key = std::to_string(id);
    if (!map || !map->contains(key) || !(*map)[key].is_object()) {
      parts << QStringLiteral("ID %1?").arg(id);
      continue;
    }
    const Json& rec = (*map)[key];
    const QString name = rec.contains(keys::kName) ? jsonValueText(rec[keys::kName]) : QString();
    parts << (name.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(inputs ? "Input" : "Output")).arg(id) : name);
  }
  return parts.join(QStringLiteral(", "));
}

GroupPortsSelection::GroupPortsSelection(const Device& device, const Json& group) {
  const Json& ports = device.ports();
  for (const bool inputs : {true, false}) {
    const char* kind = inputs ? keys::kInputs : keys::kOutputs;
    std::vector<std::pair<int, Port>> list;
    if (ports.is_object() && ports.contains(kind) && ports[kind].is_object()) {
      for (const auto& [key, rec] : ports[kind].items()) {
        const std::optional<int> id = decimalInt(QString::fromStdString(key));
        if (!id) continue;  // no row for a key that is no number
        const QString name = rec.is_object() && rec.contains(keys::kName) ? jsonValueText(rec[keys::kName]) : QString();
        list.push_back({*id, Port{*id, name.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(inputs ? "Input" : "Output"),
                                                                                     QString::fromStdString(key))
                                                      : name}});
      }
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, port] : list) {
      (inputs ? m_inputs : m_outputs) << port;
      (inputs ? m_allInputs : m_allOutputs).insert(id);
    }
    const QList<int> chosen = portList(group, kind);
    (inputs ? m_selectedInputs : m_selectedOutputs) = QSet<int>(chosen.begin(), chosen.end());
  }
}

bool GroupPortsSelection::isInputs(const char* kind) const { return QLatin1String(kind) == QLatin1String(keys::kInputs); }
const QList<GroupPortsSelection::Port>& GroupPortsSelection::available(const char* kind) const {
  return isInputs(kind) ? m_inputs : m_outputs;
}
const QSet<int>& GroupPortsSelection::selected(const char* kind) const {
  return isInputs(kind) ? m_selectedInputs : m_selectedOutputs;
}
void GroupPortsSelection::selectAll(const char* kind) {
  (isInputs(kind) ? m_selectedInputs : m_selectedOutputs) = isInputs(kind) ? m_allInputs : m_allOutputs;
}
void GroupPortsSelection::selectNone(const char* kind) { (isInputs(kind) ? m_selectedInputs : m_selectedOutputs).clear(); }
void GroupPortsSelection::setTicked(const char* kind, int id, bool on) {
  QSet<int>& set = isInputs(kind) ? m_selectedInputs : m_selectedOutputs;
  if (on) set.insert(id);
  else set.remove(id);
}

}  // namespace brelo::kx371
