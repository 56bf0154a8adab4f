#include "feature/devices/local_model/switch_list_model.h"

#include <algorithm>
#include <map>
#include <set>

#include <QRegularExpression>

#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::multi_switch {

namespace {

const QRegularExpression& idPattern() {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]+$"));
  return pattern;
}

const QRegularExpression& ipPattern() {
  static const QRegularExpression pattern(QStringLiteral(
      "^((25[0-5]|2[0-4][0-9]|[0-1]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[0-1]?[0-9][0-9]?)$"));
  return pattern;
}

QString textOf(const Json& entry, const char* key) {
  return entry.contains(key) ? jsonValueText(entry[key]) : QString();
}

bool isSwitchKey(const std::string& key) {
  if (key == "options" || key == "streams") return false;
  bool ok = false;
  QString::fromStdString(key).toInt(&ok);
  return ok;
}

}  // namespace

void rekeySwitchSettings(Json& settings, const Json& entries,
                         const std::vector<std::pair<std::optional<int>, int>>& moves) {
  if (!settings.is_object()) settings = Json::object();
  if (!settings.contains("options") || !settings["options"].is_object()) settings["options"] = Json::object();
  Json& options = settings["options"];
  options["switches"] = entries;
  options["switchCount"] = static_cast<int>(entries.size());
  // Copies first, so that exchanged ids do not overwrite each other.
  std::map<int, Json> cached;
  for (const auto& [from, to] : moves) {
    if (!from) continue;
    const std::string key = std::to_string(*from);
    if (settings.contains(key)) cached.emplace(*from, settings[key]);
  }
  std::vector<std::string> drop;
  for (auto it = settings.begin(); it != settings.end(); ++it)
    if (isSwitchKey(it.key())) drop.push_back(it.key());
  for (const std::string& key : drop) settings.erase(key);
  // A stored list with one id twice hands that switch's data to the first only.
  std::set<int> taken;
  for (const auto& [from, to] : moves) {
    if (!from || !taken.insert(*from).second) continue;
    const auto found = cached.find(*from);
    if (found != cached.end()) settings[std::to_string(to)] = found->second;
  }
}

SwitchListModel::SwitchListModel(SwitchListConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_aliasPattern(m_config.aliasPattern), m_choices(m_config.models) {}

void SwitchListModel::load(const Json& settings) {
  m_rows.clear();
  m_choices = m_config.models;
  for (const Json& stored : switchList(settings)) {
    if (!stored.is_object()) continue;
    SwitchRow row;
    row.entry = stored;
    row.originId = switchIdFrom(stored.value("switchId", Json()));
    row.titleId = row.originId.value_or(0);
    row.alias = textOf(stored, "alias");
    row.ipaddr = textOf(stored, "ipaddr");
    row.switchId = row.originId ? QString::number(*row.originId) : textOf(stored, "switchId");
    if (m_config.loadModel) {
      row.model = m_config.loadModel(textOf(stored, "model"));
      if (!m_choices.contains(row.model)) m_choices.append(row.model);
    } else {
      row.model = textOf(stored, "model");
      if (row.model.isEmpty()) row.model = m_config.models.value(0);
    }
    m_rows.push_back(std::move(row));
  }
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [](const SwitchRow& a, const SwitchRow& b) { return a.originId.value_or(0) < b.originId.value_or(0); });
  Q_EMIT changed();
}

int SwitchListModel::add() {
  int highest = 0;
  for (const SwitchRow& r : m_rows) {
    highest = std::max(highest, r.titleId);
    if (m_config.nextIdSkipsTypedIds) highest = std::max(highest, r.switchId.toInt());
  }
  SwitchRow row;
  row.titleId = m_rows.empty() ? 1 : highest + 1;
  row.switchId = QString::number(row.titleId);
  row.entry = m_config.newEntry ? m_config.newEntry(row.titleId)
                                : Json{{"alias", ""}, {"model", m_config.models.value(0)}, {"ipaddr", ""},
                                       {"switchId", row.titleId}, {"portCount", m_config.defaultPortCount}};
  row.entry["switchId"] = row.titleId;
  row.alias = textOf(row.entry, "alias");
  row.ipaddr = textOf(row.entry, "ipaddr");
  row.model = textOf(row.entry, "model");
  if (row.model.isEmpty()) row.model = m_config.models.value(0);
  m_rows.push_back(std::move(row));
  Q_EMIT changed();
  return rowCount() - 1;
}

void SwitchListModel::remove(int index) {
  if (!canDelete(index)) return;
  m_rows.erase(m_rows.begin() + index);
  Q_EMIT changed();
}

void SwitchListModel::mark(QStringList& set, const char* key, bool invalid) {
  const QString name = QString::fromLatin1(key);
  if (invalid) {
    if (!set.contains(name)) set.append(name);
  } else {
    set.removeAll(name);
  }
}

void SwitchListModel::setSwitchIdText(int index, const QString& text) {
  SwitchRow& row = m_rows.at(static_cast<size_t>(index));
  row.switchId = text;
  mark(row.invalid, "switchId", text.isEmpty() || !idPattern().match(text).hasMatch() || text.toInt() < m_config.lowestId);
}

void SwitchListModel::setIpText(int index, const QString& text) {
  SwitchRow& row = m_rows.at(static_cast<size_t>(index));
  row.ipaddr = text;
  if (m_config.addressValid) {
    const QString trimmed = text.trimmed();
    mark(row.invalid, "ipaddr", !trimmed.isEmpty() && !m_config.addressValid(trimmed));
    return;
  }
  mark(row.invalid, "ipaddr", text.isEmpty() || !ipPattern().match(text).hasMatch());
}

void SwitchListModel::settleAddresses() {
  if (!m_config.addressValid) return;
  for (SwitchRow& row : m_rows) {
    row.ipaddr = row.ipaddr.trimmed();
    if (row.ipaddr.isEmpty() && !m_config.emptyAddressFill.isEmpty()) row.ipaddr = m_config.emptyAddressFill;
    mark(row.invalid, "ipaddr", row.ipaddr.isEmpty() || !m_config.addressValid(row.ipaddr));
  }
  Q_EMIT changed();
}

void SwitchListModel::setAliasText(int index, const QString& text) {
  SwitchRow& row = m_rows.at(static_cast<size_t>(index));
  row.alias = text;
  if (!m_config.aliasPattern.isEmpty())
    mark(row.invalid, "alias", !text.isEmpty() && !m_aliasPattern.match(text).hasMatch());
}

void SwitchListModel::setModel(int index, const QString& model) {
  m_rows.at(static_cast<size_t>(index)).model = model;
  Q_EMIT changed();
}

QString SwitchListModel::cardTitle(int index) const {
  const SwitchRow& row = m_rows.at(static_cast<size_t>(index));
  if (!m_config.titleFollowsIdField) return QStringLiteral("Switch %1").arg(row.titleId);
  return QStringLiteral("Switch ") + (row.switchId.isEmpty() ? QString::number(index + 1) : row.switchId);
}

QString SwitchListModel::invalidLine(int index) const {
  const QStringList& set = m_rows.at(static_cast<size_t>(index)).invalid;
  return set.isEmpty() ? QString() : QString::fromLatin1(switch_texts::kInvalidPrefix) + set.join(QStringLiteral(", "));
}

std::optional<SwitchListModel::Refusal> SwitchListModel::checkSave() const {
  using namespace switch_texts;
  for (const SwitchRow& r : m_rows)
    if (r.ipaddr.trimmed().isEmpty()) return Refusal{QString::fromLatin1(kInvalidInput), QString::fromLatin1(kIpEmpty)};
  for (const SwitchRow& r : m_rows)
    if (!r.invalid.isEmpty())
      return Refusal{m_config.invalidTitle.isEmpty() ? QString::fromLatin1(kValidationError) : m_config.invalidTitle,
                     m_config.invalidText.isEmpty() ? QString::fromLatin1(kFixErrors) : m_config.invalidText};
  std::set<int> seen;
  for (int i = 0; i < rowCount(); ++i) {
    bool ok = false;
    const int id = m_rows[static_cast<size_t>(i)].switchId.toInt(&ok);
    if (!ok || m_rows[static_cast<size_t>(i)].switchId.isEmpty() || id < m_config.lowestId)
      return Refusal{QString::fromLatin1(kInvalidInput), QStringLiteral("Invalid Switch ID format for item %1.").arg(i + 1)};
    if (!seen.insert(id).second)
      return Refusal{QString::fromLatin1(kInvalidInput),
                     QStringLiteral("Duplicate Switch ID (%1) found. Switch IDs must be unique.").arg(id)};
  }
  return std::nullopt;
}

std::optional<SwitchListModel::Refusal> SwitchListModel::save(Json& settings) const {
  if (std::optional<Refusal> refusal = checkSave()) return refusal;
  Json entries = Json::array();
  std::vector<std::pair<std::optional<int>, int>> moves;
  for (const SwitchRow& r : m_rows) {
    Json entry = r.entry.is_object() ? r.entry : Json::object();
    const int id = r.switchId.toInt();
    entry["alias"] = r.alias.trimmed();
    entry["ipaddr"] = r.ipaddr.trimmed();
    entry["switchId"] = id;
    entry["model"] = r.model;
    // A count the status read found stays; only a switch without one gets the default.
    entry["portCount"] = portCountOf(entry, m_config.defaultPortCount);
    entries.push_back(std::move(entry));
    moves.push_back({r.originId, id});
  }
  rekeySwitchSettings(settings, entries, moves);
  return std::nullopt;
}

}  // namespace brelo::multi_switch
