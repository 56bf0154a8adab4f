#include "feature/devices/kx655/switch_list_editor.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

namespace switch_list_detail {

QString textOf(const Json& entry, const char* key) {
  if (!entry.is_object() || !entry.contains(key) || entry[key].is_null()) return {};
  return jsonValueText(entry[key]);
}

std::optional<qint64> idOf(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace switch_list_detail

using namespace switch_list_detail;

void SwitchListEditor::load() {
  rows.clear();
  const Json& options = m_device.settings().contains(keys::kOptions) ? m_device.settings()[keys::kOptions] : Json();
  const Json& list = options.is_object() && options.contains(keys::kSwitches) ? options[keys::kSwitches] : Json();
  if (list.is_array())
    for (const Json& e : list) {
      SwitchRow row;
      row.storedId = replyInt(e.is_object() && e.contains(keys::kSwitchId) ? e[keys::kSwitchId] : Json()).value_or(0);
      row.alias = textOf(e, keys::kAlias);
      row.address = textOf(e, keys::kIpaddr);
      row.id = textOf(e, keys::kSwitchId);
      row.model = textOf(e, keys::kModel);
      if (row.model.isEmpty()) row.model = QLatin1String(kModelName);
      rows << row;
    }
  std::stable_sort(rows.begin(), rows.end(), [](const SwitchRow& a, const SwitchRow& b) { return a.storedId < b.storedId; });
}

void SwitchListEditor::add() {
  SwitchRow row;
  row.storedId = rows.size() + 1;
  row.id = QString::number(row.storedId);
  row.model = QLatin1String(kModelName);
  rows << row;
}

void SwitchListEditor::validate() {
  std::map<qint64, int> seen;
  for (const SwitchRow& row : rows)
    if (const auto id = idOf(row.id.trimmed())) ++seen[*id];
  for (SwitchRow& row : rows) {
    row.errors.clear();
    const auto id = idOf(row.id.trimmed());
    // Two rows with one id would share one status record and one port range.
    if (id && seen[*id] > 1) row.errors << QLatin1String(kDuplicateIdError);
  }
}

SwitchListEditor::SaveOutcome SwitchListEditor::save() {
  for (const SwitchRow& row : rows)
    if (row.address.trimmed().isEmpty()) return SaveOutcome::emptyAddress;
  validate();
  for (const SwitchRow& row : rows)
    if (!row.errors.isEmpty()) return SaveOutcome::validationErrors;
  Json list = Json::array();
  std::set<qint64> ids;
  for (const SwitchRow& row : rows) {
    const auto id = idOf(row.id.trimmed());
    if (!id) return SaveOutcome::badId;
    ids.insert(*id);
    list.push_back(Json{{keys::kSwitchId, *id},
                        {keys::kIpaddr, row.address.trimmed().toStdString()},
                        {keys::kAlias, row.alias.trimmed().toStdString()},
                        {keys::kModel, row.model.toStdString()},
                        {keys::kPortCount, kPorts24}});
  }
  Json& settings = m_device.settings();
  Json& options = settings[keys::kOptions];
  if (!options.is_object()) options = Json::object();
  options[keys::kSwitches] = std::move(list);
  options[keys::kSwitchCount] = static_cast<int>(rows.size());
  // Status records of switches no longer listed go; other keys stay.
  std::vector<std::string> gone;
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    if (it.key() == keys::kOptions || it.key() == keys::kStreams) continue;
    const auto id = idOf(QString::fromStdString(it.key()));
    if (id && !ids.count(*id)) gone.push_back(it.key());
  }
  for (const std::string& key : gone) settings.erase(key);
  m_device.refresh.increment();
  return SaveOutcome::saved;
}

}  // namespace brelo::kx655
