#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"

#include "feature/devices/kx7/editor/property_panel/group_editor_texts.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"

namespace brelo::kx7 {

namespace {

constexpr char kLabelPrefix[] = "lim_";
constexpr char kCommandPrefix[] = "im_";
constexpr const char* kSuffixes[] = {"_placeholder", "_offset", "_list", "_multiplier", "_expression"};

QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

GroupIndexMappings::GroupIndexMappings(PropertyPanelState& state, int debounceMs, QObject* parent)
    : QObject(parent), m_state(state) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(debounceMs);
  connect(&m_timer, &QTimer::timeout, this, &GroupIndexMappings::timerFired);
}

QString GroupIndexMappings::base(List list, const QString& groupId, qsizetype i) {
  return QString::fromLatin1(list == List::label ? kLabelPrefix : kCommandPrefix) + groupId + QLatin1Char('_') +
         QString::number(i);
}

QString GroupIndexMappings::editKey(List list, const QString& groupId, qsizetype i) {
  const QString key = groupId + QLatin1Char('_') + QString::number(i);
  return list == List::label ? QString::fromLatin1(kLabelPrefix) + key : key;
}

QString GroupIndexMappings::placeholderKey(List l, const QString& g, qsizetype i) { return base(l, g, i) + kSuffixes[0]; }
QString GroupIndexMappings::offsetKey(List l, const QString& g, qsizetype i) { return base(l, g, i) + kSuffixes[1]; }
QString GroupIndexMappings::listKey(List l, const QString& g, qsizetype i) { return base(l, g, i) + kSuffixes[2]; }
QString GroupIndexMappings::multiplierKey(List l, const QString& g, qsizetype i) { return base(l, g, i) + kSuffixes[3]; }
QString GroupIndexMappings::expressionKey(List l, const QString& g, qsizetype i) { return base(l, g, i) + kSuffixes[4]; }

const IndexMappingList& GroupIndexMappings::listOf(const ButtonGroup& group, List list) {
  return list == List::label ? *group.labelIndexMappings : *group.indexMappings;
}

void GroupIndexMappings::ensureFields(const ButtonGroup& group, List list, qsizetype i) {
  const IndexMappingList& mappings = listOf(group, list);
  if (i < 0 || i >= mappings.size() || !mappings.at(i)) return;
  if (m_state.controller(placeholderKey(list, group.id, i))) return;
  const IndexMapping& m = *mappings.at(i);
  namespace fmt = panel_format;
  const QString offset = m.offset ? fmt::shortestDecimal(*m.offset)
                                  : QString::fromLatin1(m.operationType == IndexOperationType::offset ? "1" : "0");
  m_state.ensureController(placeholderKey(list, group.id, i), m.placeholderName);
  m_state.ensureController(offsetKey(list, group.id, i), offset);
  m_state.ensureController(listKey(list, group.id, i), m.listValues.value_or(QString()));
  m_state.ensureController(multiplierKey(list, group.id, i),
                           m.multiplier ? fmt::shortestDecimal(*m.multiplier) : QString());
  m_state.ensureController(expressionKey(list, group.id, i), m.expression.value_or(QString()));
}

IndexOperationType GroupIndexMappings::shownSource(const ButtonGroup& group, List list, qsizetype i) const {
  if (auto it = m_sources.find(editKey(list, group.id, i)); it != m_sources.end()) return it->second;
  const IndexMappingList& mappings = listOf(group, list);
  return i >= 0 && i < mappings.size() && mappings.at(i) ? mappings.at(i)->operationType : IndexOperationType::direct;
}

std::optional<QString> GroupIndexMappings::shownLookup(const ButtonGroup& group, List list, qsizetype i) const {
  if (auto it = m_lookups.find(editKey(list, group.id, i)); it != m_lookups.end()) return it->second;
  const IndexMappingList& mappings = listOf(group, list);
  return i >= 0 && i < mappings.size() && mappings.at(i) ? mappings.at(i)->lookupVariableId : std::nullopt;
}

QString GroupIndexMappings::title(const ButtonGroup& group, List list, qsizetype i) {
  const IndexMappingList& mappings = listOf(group, list);
  const QString name = i >= 0 && i < mappings.size() && mappings.at(i) ? mappings.at(i)->placeholderName : QString();
  const bool grid = group.gridColumns.has_value() && mappings.size() >= 2;
  if (list == List::command) {
    if (grid && i == 0) return fromUtf8(group_editor_text::kRowAxis) + name;
    if (grid && i == 1) return fromUtf8(group_editor_text::kColumnAxis) + name;
    return fromUtf8(group_editor_text::kIndexTitle) + name;
  }
  if (grid && i == 0) return fromUtf8(group_editor_text::kLabelRow) + name;
  if (grid && i == 1) return fromUtf8(group_editor_text::kLabelColumn) + name;
  if (mappings.size() >= 3 && i == 2 && name == QLatin1String("index"))
    return fromUtf8(group_editor_text::kLabelLinear) + name;
  return fromUtf8(group_editor_text::kLabelTitle) + name;
}

void GroupIndexMappings::textEdited(const ButtonGroup& group, List list, qsizetype i) {
  schedule(editKey(list, group.id, i));
}

void GroupIndexMappings::chooseSource(const ButtonGroup& group, List list, qsizetype i, IndexOperationType source) {
  const QString key = editKey(list, group.id, i);
  const std::optional<QString> lookup = shownLookup(group, list, i);
  m_sources[key] = source;
  m_lookups[key] = source == IndexOperationType::lookup ? lookup : std::nullopt;
  if (source == IndexOperationType::offset) {
    if (FieldController* offset = m_state.controller(offsetKey(list, group.id, i))) {
      const QString t = offset->text();
      if (t.isEmpty() || t.trimmed() == QLatin1String("0")) offset->sync(QStringLiteral("1"));
    }
  }
  emit shownChanged();
  schedule(key);
}

void GroupIndexMappings::chooseLookup(const ButtonGroup& group, List list, qsizetype i,
                                      const std::optional<QString>& variableId) {
  const QString key = editKey(list, group.id, i);
  m_lookups[key] = variableId;
  emit shownChanged();
  schedule(key);
}

void GroupIndexMappings::schedule(const QString& key) {
  m_pendingKey = key;
  m_timer.start();
}

std::optional<GroupIndexMappings::KeyParts> GroupIndexMappings::parseKey(const QString& key) {
  const qsizetype cut = key.lastIndexOf(QLatin1Char('_'));
  if (cut < 0) return std::nullopt;
  const auto index = panel_format::parseInteger(key.mid(cut + 1));
  if (!index || *index < 0) return std::nullopt;
  KeyParts parts{List::command, key.left(cut), qsizetype(*index)};
  if (key.startsWith(QLatin1String(kLabelPrefix))) {
    parts.list = List::label;
    parts.groupId = key.mid(4, cut - 4);
  }
  return parts;
}

void GroupIndexMappings::timerFired() {
  if (!m_pendingKey) return;
  const ButtonGroupPtr group = m_state.inputs().group;
  const std::optional<KeyParts> parts = parseKey(*m_pendingKey);
  // An edit whose group is no longer shown is not written into the group
  // shown now: its fields belong to another group.
  if (!group || !parts || parts->groupId != group->id) {
    m_pendingKey.reset();
    return;
  }
  ButtonGroupPtr next = withMappingFromFields(*group, parts->list, parts->index);
  m_pendingKey.reset();
  if (next) handBack(next, {});
}

void GroupIndexMappings::flushPending(const ButtonGroupPtr& group,
                                      const std::function<void(const ButtonGroupPtr&)>& onGroupUpdated) {
  m_timer.stop();
  if (!m_pendingKey || !group) return;
  const std::optional<KeyParts> parts = parseKey(*m_pendingKey);
  if (!parts || parts->groupId != group->id) return;
  ButtonGroupPtr next = withMappingFromFields(*group, parts->list, parts->index);
  if (!next) return;
  // Cleared before the hand-back: the page may hand the panel new inputs
  // from inside the callback.
  m_pendingKey.reset();
  handBack(next, onGroupUpdated);
}

void GroupIndexMappings::handBack(const ButtonGroupPtr& group,
                                  const std::function<void(const ButtonGroupPtr&)>& onGroupUpdated) {
  if (onGroupUpdated) {
    onGroupUpdated(group);
    return;
  }
  // A copy: the callback may replace the panel's inputs.
  const auto callback = m_state.inputs().onGroupUpdated;
  if (callback) callback(group);
}

ButtonGroupPtr GroupIndexMappings::withMappingFromFields(const ButtonGroup& group, List list, qsizetype i) const {
  const IndexMappingList& mappings = listOf(group, list);
  if (i < 0 || i >= mappings.size() || !mappings.at(i)) return nullptr;
  const IndexMapping& m = *mappings.at(i);
  const QString key = editKey(list, group.id, i);
  const IndexOperationType source = shownSource(group, list, i);
  auto field = [&](const QString& k) { return m_state.controller(k); };
  auto number = [&](const QString& k, const std::optional<double>& stored) {
    const FieldController* f = field(k);
    const auto v = f ? panel_format::parseDecimal(f->text()) : std::nullopt;
    return v ? v : stored;
  };

  auto next = std::make_shared<IndexMapping>(m.placeholderName, m.indexName, m.indexValue, source);
  if (const FieldController* f = field(placeholderKey(list, group.id, i)); f && !f->text().trimmed().isEmpty())
    next->placeholderName = f->text().trimmed();
  if (source == IndexOperationType::lookup) {
    auto it = m_lookups.find(key);
    next->lookupVariableId = it != m_lookups.end() ? it->second : m.lookupVariableId;
  }
  if (source == IndexOperationType::offset) next->offset = number(offsetKey(list, group.id, i), m.offset);
  if (source == IndexOperationType::multiply)
    next->multiplier = number(multiplierKey(list, group.id, i), m.multiplier);
  if (source == IndexOperationType::expression) {
    const FieldController* f = field(expressionKey(list, group.id, i));
    if (f && !f->text().trimmed().isEmpty()) next->expression = f->text().trimmed();
  }
  if (source == IndexOperationType::listLookup) {
    const FieldController* f = field(listKey(list, group.id, i));
    next->listValues = f ? f->text() : QString();
  }

  auto copied = std::make_shared<IndexMappingList>(mappings);
  (*copied)[i] = next;
  ButtonGroup::Changes changes;
  if (list == List::label)
    changes.labelIndexMappings = copied;
  else
    changes.indexMappings = copied;
  return group.copyWith(changes);
}

void GroupIndexMappings::addLabelMapping(const ButtonGroup& group) {
  const qsizetype n = group.labelIndexMappings->size();
  const IndexMappingList& commands = *group.indexMappings;
  QString indexName = QStringLiteral("index");
  if (n < commands.size() && commands.at(n))
    indexName = commands.at(n)->indexName;
  else if (!commands.isEmpty() && commands.first())
    indexName = commands.first()->indexName;
  QString placeholder = QStringLiteral("labelIndex");
  if (group.gridColumns && n == 0) placeholder = QStringLiteral("rowLabelIndex");
  if (group.gridColumns && n == 1) placeholder = QStringLiteral("colLabelIndex");
  auto list = std::make_shared<IndexMappingList>(*group.labelIndexMappings);
  list->push_back(std::make_shared<IndexMapping>(placeholder, indexName, 0, IndexOperationType::direct));
  ButtonGroup::Changes changes;
  changes.labelIndexMappings = list;
  handBack(group.copyWith(changes), {});
}

void GroupIndexMappings::removeLabelMapping(const ButtonGroup& group, qsizetype i) {
  const IndexMappingList& mappings = *group.labelIndexMappings;
  if (i < 0 || i >= mappings.size()) return;
  auto list = std::make_shared<IndexMappingList>(mappings);
  list->removeAt(i);
  // The cards from i on show other mappings now: their fields and choices
  // go, before the new list can be drawn with them.
  for (qsizetype j = i; j < mappings.size(); ++j) {
    for (const char* suffix : kSuffixes) m_state.dropController(base(List::label, group.id, j) + suffix);
    const QString key = editKey(List::label, group.id, j);
    m_sources.erase(key);
    m_lookups.erase(key);
    if (m_pendingKey == key) {
      m_timer.stop();
      m_pendingKey.reset();
    }
  }
  ButtonGroup::Changes changes;
  changes.labelIndexMappings = list;
  handBack(group.copyWith(changes), {});
  emit shownChanged();
}

}  // namespace brelo::kx7
