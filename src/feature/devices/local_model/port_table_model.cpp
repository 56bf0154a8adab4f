#include "feature/devices/local_model/port_table_model.h"

#include <algorithm>
#include <map>

#include <QRegularExpression>

namespace brelo::multi_switch {

namespace {

const QRegularExpression& aliasPattern() {
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_\\-]+$"));
  return pattern;
}

void addOnce(QStringList& list, const QString& value) {
  if (!list.contains(value)) list.append(value);
}

std::optional<int> decimal(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

PortTableModel::PortTableModel(PortTableConfig config, QObject* parent) : QObject(parent), m_config(std::move(config)) {}

void PortTableModel::setRows(std::vector<PortRow> rows) {
  m_rows = std::move(rows);
  for (PortRow& r : m_rows) {
    r.errors.clear();
    r.changed.clear();
  }
  m_selection.clear();
  Q_EMIT changed();
}

QList<int> PortTableModel::managementPortNumbersFor(int switchId) const {
  const std::vector<int> numbers = sortedPortNumbersForSwitch(switchId);
  if (numbers.empty()) return {};
  const int highest = numbers.back();
  if (highest >= 47) return {47, 48};
  if (highest >= 23) return {23, 24};
  return {};
}

bool PortTableModel::isManagementPort(int index) const {
  return managementPortNumbersFor(switchIdOf(index)).contains(portNumberOf(index));
}

void PortTableModel::setAlias(int index, const QString& text) {
  at(index).alias = text;
  validateAlias(index, text);
  markFieldChanged(index, QString::fromLatin1(kFieldAlias));
  Q_EMIT changed();
}

void PortTableModel::setInputId(int index, const QString& text) {
  at(index).inputId = text;
  refreshInputIdValidity();
  markFieldChanged(index, QString::fromLatin1(kFieldInputId));
  Q_EMIT changed();
}

bool PortTableModel::setPortType(int index, const QString& type) {
  if (row(index).type == type) return false;
  at(index).type = type;
  markFieldChanged(index, QString::fromLatin1(kFieldType));
  refreshInputIdValidity();
  Q_EMIT changed();
  return true;
}

void PortTableModel::markFieldChanged(int index, const QString& field) { addOnce(at(index).changed, field); }

void PortTableModel::clearFieldChanged(int index, const QString& field) {
  if (index < 0 || index >= rowCount()) return;
  at(index).changed.removeAll(field);
  Q_EMIT changed();
}

bool PortTableModel::isValidAlias(const QString& text) { return text.isEmpty() || aliasPattern().match(text).hasMatch(); }

void PortTableModel::validateAlias(int index, const QString& text) {
  QStringList& errors = at(index).errors;
  if (isValidAlias(text))
    errors.removeAll(QString::fromLatin1(kFieldAlias));
  else
    addOnce(errors, QString::fromLatin1(kFieldAlias));
}

std::optional<int> PortTableModel::inputVlanOf(const QString& text) {
  const std::optional<int> n = decimal(text);
  if (!n || *n < kMinInputVlan || *n > kMaxInputVlan) return std::nullopt;
  return n;
}

void PortTableModel::refreshInputIdValidity() {
  const QString field = QString::fromLatin1(kFieldInputId);
  // Ids are compared as numbers, so "010" and "10" are one VLAN.
  std::map<int, std::vector<int>> byVlan;
  for (int i = 0; i < rowCount(); ++i) {
    PortRow& r = at(i);
    r.errors.removeAll(field);
    if (r.type != QLatin1String(kTypeInput)) continue;
    const std::optional<int> vlan = inputVlanOf(r.inputId);
    if (!vlan) {
      addOnce(r.errors, field);
      continue;
    }
    byVlan[*vlan].push_back(i);
  }
  for (const auto& [vlan, indices] : byVlan)
    if (indices.size() > 1)
      for (int i : indices) addOnce(at(i).errors, field);
}

bool PortTableModel::hasError(int index, const QString& field) const { return row(index).errors.contains(field); }

bool PortTableModel::matchesFilter(int index, const QString& query) const {
  const PortRow& r = row(index);
  if (switchFilter && *switchFilter != switchIdOf(index)) return false;
  if (typeFilter && *typeFilter != r.type) return false;
  if (query.isEmpty()) return true;
  const QStringList haystack{r.alias.toLower(), r.searchPortNumber ? QString::number(r.portNumber) : QString(), r.searchNumber,
                             QStringLiteral("s") + QString::number(switchIdOf(index)), r.type.toLower()};
  for (const QString& text : haystack)
    if (!text.isEmpty() && text.contains(query)) return true;
  return false;
}

std::vector<int> PortTableModel::visibleIndices() const {
  const QString query = search.trimmed().toLower();
  std::vector<int> out;
  for (int i = 0; i < rowCount(); ++i)
    if (matchesFilter(i, query)) out.push_back(i);
  return out;
}

std::vector<std::pair<int, std::vector<int>>> PortTableModel::groupBySwitch(const std::vector<int>& indices) const {
  std::vector<std::pair<int, std::vector<int>>> groups;
  for (int i : indices) {
    const int id = switchIdOf(i);
    auto it = std::find_if(groups.begin(), groups.end(), [id](const auto& g) { return g.first == id; });
    if (it == groups.end()) {
      groups.push_back({id, {}});
      it = std::prev(groups.end());
    }
    it->second.push_back(i);
  }
  return groups;
}

std::vector<int> PortTableModel::switchIds() const {
  std::set<int> ids;
  for (int i = 0; i < rowCount(); ++i) {
    const int id = switchIdOf(i);
    if (id == 0 && !m_config.switchFilterHasZero) continue;
    ids.insert(id);
  }
  return {ids.begin(), ids.end()};
}

std::vector<int> PortTableModel::indicesForSwitch(int switchId) const {
  std::vector<int> out;
  for (int i = 0; i < rowCount(); ++i)
    if (switchIdOf(i) == switchId) out.push_back(i);
  return out;
}

std::vector<int> PortTableModel::sortedPortNumbersForSwitch(int switchId) const {
  std::vector<int> numbers;
  for (int i : indicesForSwitch(switchId)) numbers.push_back(portNumberOf(i));
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::optional<std::pair<int, int>> PortTableModel::rangePrefill(int switchId) const {
  std::optional<std::pair<int, int>> bounds;
  for (int i : indicesForSwitch(switchId)) {
    const int n = m_rows[static_cast<size_t>(i)].numberRead ? portNumberOf(i) : 1;
    bounds = bounds ? std::pair(std::min(bounds->first, n), std::max(bounds->second, n)) : std::pair(n, n);
  }
  return bounds;
}

int PortTableModel::changedCount() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const PortRow& r) { return !r.changed.isEmpty(); }));
}

QString PortTableModel::summaryText() const {
  int in = 0, out = 0, trunk = 0, other = 0;
  for (const PortRow& r : m_rows) {
    if (r.type == QLatin1String(kTypeInput))
      ++in;
    else if (r.type == QLatin1String(kTypeOutput))
      ++out;
    else if (m_config.summaryTrunkAndChanged && r.type == QLatin1String(kTypeTrunk))
      ++trunk;
    else
      ++other;
  }
  QString text = QStringLiteral("%1 in · %2 out · %3 sw").arg(in).arg(out).arg(other);
  if (m_config.summaryTrunkAndChanged) {
    text += QStringLiteral(" · %1 trunk").arg(trunk);
    if (const int n = changedCount(); n > 0) text += QStringLiteral(" · %1 changed").arg(n);
  }
  return text;
}

QString PortTableModel::emptyText() const {
  if (m_rows.empty()) return QString::fromLatin1(texts::kNoPorts);
  if (visibleIndices().empty()) return QString::fromLatin1(texts::kNoMatch);
  return {};
}

void PortTableModel::toggleSelected(int index, bool selected) {
  if (selected)
    m_selection.insert(index);
  else
    m_selection.erase(index);
  Q_EMIT changed();
}

void PortTableModel::clearSelection() {
  m_selection.clear();
  Q_EMIT changed();
}

std::vector<int> PortTableModel::withoutManagementPorts(const std::vector<int>& indices) const {
  std::vector<int> out;
  for (int i : indices)
    if (!isManagementPort(i)) out.push_back(i);
  return out;
}

bool PortTableModel::allSelectableSelected(const std::vector<int>& indices) const {
  if (indices.empty()) return false;
  std::vector<int> selectable = withoutManagementPorts(indices);
  if (selectable.empty()) selectable = indices;
  return std::all_of(selectable.begin(), selectable.end(), [this](int i) { return m_selection.count(i) > 0; });
}

void PortTableModel::selectIndices(const std::vector<int>& indices) {
  for (int i : withoutManagementPorts(indices)) m_selection.insert(i);
  Q_EMIT changed();
}

void PortTableModel::deselectIndices(const std::vector<int>& indices) {
  for (int i : indices) m_selection.erase(i);
  Q_EMIT changed();
}

void PortTableModel::selectPortRange(int switchId, int from, int to) {
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  for (int i : indicesForSwitch(switchId)) m_selection.erase(i);
  for (int i : indicesForSwitch(switchId))
    if (portNumberOf(i) >= lo && portNumberOf(i) <= hi) m_selection.insert(i);
  Q_EMIT changed();
}

void PortTableModel::selectFirstHalf(int switchId) {
  const std::vector<int> numbers = sortedPortNumbersForSwitch(switchId);
  if (numbers.empty()) return;
  selectPortRange(switchId, numbers.front(), (numbers.front() + numbers.back()) / 2);
}

void PortTableModel::selectSecondHalf(int switchId) {
  const std::vector<int> numbers = sortedPortNumbersForSwitch(switchId);
  if (numbers.empty()) return;
  selectPortRange(switchId, (numbers.front() + numbers.back()) / 2 + 1, numbers.back());
}

namespace {
// The highest copper port: the fifth-highest port number when there are more than four.
int copperEnd(const std::vector<int>& numbers) {
  const size_t n = numbers.size();
  return n > 4 ? numbers[n - 5] : numbers.back();
}
}  // namespace

void PortTableModel::selectCopperFirstHalf(int switchId) {
  const std::vector<int> numbers = sortedPortNumbersForSwitch(switchId);
  if (numbers.empty()) return;
  selectPortRange(switchId, numbers.front(), (numbers.front() + copperEnd(numbers)) / 2);
}

void PortTableModel::selectCopperSecondHalf(int switchId) {
  const std::vector<int> numbers = sortedPortNumbersForSwitch(switchId);
  if (numbers.empty()) return;
  selectPortRange(switchId, (numbers.front() + copperEnd(numbers)) / 2 + 1, copperEnd(numbers));
}

void PortTableModel::selectLastFour(int switchId) {
  const std::vector<int> numbers = sortedPortNumbersForSwitch(switchId);
  if (numbers.empty()) return;
  const size_t n = numbers.size();
  selectPortRange(switchId, n >= 4 ? numbers[n - 4] : numbers.front(), numbers.back());
}

PortTableModel::CheckState PortTableModel::checkStateOf(const std::vector<int>& indices) const {
  if (allSelectableSelected(indices)) return CheckState::checked;
  for (int i : indices)
    if (m_selection.count(i)) return CheckState::partial;
  return CheckState::unchecked;
}

void PortTableModel::tapSelectAll(const std::vector<int>& indices) {
  if (checkStateOf(indices) == CheckState::unchecked)
    selectIndices(indices);
  else
    deselectIndices(indices);
}

QString PortTableModel::selectionText() const {
  if (m_selection.empty()) return QStringLiteral("%1 ports").arg(visibleIndices().size());
  return QStringLiteral("%1 selected").arg(m_selection.size());
}

int PortTableModel::suggestedNextInputId() const {
  int highest = 1;
  for (const PortRow& r : m_rows)
    if (r.type == QLatin1String(kTypeInput)) highest = std::max(highest, decimal(r.inputId).value_or(0));
  return highest + 1;
}

std::optional<int> PortTableModel::claimNextVlan(int start, bool descending, std::set<int>& used) {
  if (descending) {
    for (int n = std::min(start, kMaxInputVlan); n >= kMinInputVlan; --n)
      if (!used.count(n)) {
        used.insert(n);
        return n;
      }
    return std::nullopt;
  }
  // A start past the last id counts from the last id.
  for (int n = std::clamp(start, kMinInputVlan, kMaxInputVlan); n <= kMaxInputVlan; ++n)
    if (!used.count(n)) {
      used.insert(n);
      return n;
    }
  return std::nullopt;
}

PortTableModel::BatchForm PortTableModel::batchForm() const {
  BatchForm form;
  form.vlanStart = QString::number(suggestedNextInputId());
  return form;
}

bool PortTableModel::batchShowsVlanBlock(const BatchForm& form) const {
  if (form.type) return *form.type == QLatin1String(kTypeInput);
  return std::all_of(m_selection.begin(), m_selection.end(),
                     [this](int i) { return i < rowCount() && row(i).type == QLatin1String(kTypeInput); });
}

QString PortTableModel::batchTitle() const { return QStringLiteral("Batch edit %1 ports").arg(m_selection.size()); }

std::optional<PortTableModel::BatchRequest> PortTableModel::batchRequest(const BatchForm& form) const {
  BatchRequest request;
  const QString prefix = form.aliasPrefix.trimmed();
  request.vlanStart = std::clamp(decimal(form.vlanStart).value_or(kMinInputVlan), kMinInputVlan, kMaxInputVlan);
  request.aliasIndex = decimal(form.aliasIndex);
  request.assignVlans = form.assign && batchShowsVlanBlock(form);
  if (!form.type && !request.assignVlans && prefix.isEmpty()) return std::nullopt;
  request.aliasDescending = form.aliasDescending;
  if (!prefix.isEmpty()) request.aliasPrefix = prefix;
  request.vlanDescending = form.vlanDescending;
  request.type = form.type;
  return request;
}

std::vector<std::pair<int, QString>> PortTableModel::applyBatch(const BatchRequest& request) {
  const QString fieldType = QString::fromLatin1(kFieldType);
  const QString fieldVlan = QString::fromLatin1(kFieldInputId);
  const QString fieldAlias = QString::fromLatin1(kFieldAlias);
  std::set<int> used;
  for (int i = 0; i < rowCount(); ++i) {
    if (m_selection.count(i) || row(i).type != QLatin1String(kTypeInput)) continue;
    if (const std::optional<int> id = decimal(row(i).inputId); id && *id > 1) used.insert(*id);
  }
  std::vector<std::pair<int, QStringList>> written;
  int k = 0;
  int start = request.vlanStart;
  for (int i : m_selection) {
    if (i >= rowCount()) continue;
    QStringList fields;
    if (request.type) {
      const QString before = row(i).type;
      if (before != *request.type) {
        at(i).type = *request.type;
        markFieldChanged(i, fieldType);
        refreshInputIdValidity();
        fields << fieldType;
      }
    }
    if (request.assignVlans && row(i).type == QLatin1String(kTypeInput)) {
      if (const std::optional<int> id = claimNextVlan(start, request.vlanDescending, used)) {
        at(i).inputId = QString::number(*id);
        markFieldChanged(i, fieldVlan);
        fields << fieldVlan;
        start = request.vlanDescending ? *id - 1 : *id + 1;
      }
    }
    if (request.aliasPrefix) {
      int number = portNumberOf(i);
      if (request.aliasIndex) {
        number = std::max(0, request.aliasDescending ? *request.aliasIndex - k : *request.aliasIndex + k);
        ++k;
      }
      at(i).alias = *request.aliasPrefix + QString::number(number);
      validateAlias(i, row(i).alias);
      markFieldChanged(i, fieldAlias);
      fields << fieldAlias;
    }
    if (!fields.isEmpty()) written.push_back({i, fields});
  }
  refreshInputIdValidity();
  Q_EMIT changed();
  std::vector<std::pair<int, QString>> writes;
  for (const auto& [i, fields] : written)
    for (const QString& field : fields) {
      if ((field == fieldVlan || field == fieldAlias) && hasError(i, field)) continue;
      writes.push_back({i, field});
    }
  return writes;
}

QString PortTableModel::batchMessage() const { return QStringLiteral("Updated %1 ports.").arg(m_selection.size()); }

PortTableModel::FixPlan PortTableModel::fixInputVlansPlan(
    const std::function<std::optional<QString>(const PortRow&)>& addressOf) const {
  FixPlan plan;
  for (int i = 0; i < rowCount(); ++i) {
    const PortRow& r = row(i);
    if (r.type != QLatin1String(kTypeInput)) continue;
    const int vlan = decimal(r.inputId).value_or(0);
    if (vlan <= 1) continue;
    const std::optional<QString> address = addressOf(r);
    if (address) {
      auto it = std::find_if(plan.vlansByAddress.begin(), plan.vlansByAddress.end(),
                             [&address](const auto& entry) { return entry.first == *address; });
      if (it == plan.vlansByAddress.end()) {
        plan.vlansByAddress.push_back({*address, {}});
        it = std::prev(plan.vlansByAddress.end());
      }
      it->second.append(vlan);
    }
    plan.memberships.push_back({i, r.globalNumber, vlan, address});
  }
  return plan;
}

QString fixQueuedMessage(int count) { return QStringLiteral("Queued fixes for %1 input ports.").arg(count); }

}  // namespace brelo::multi_switch
