#include "feature/devices/kx7/editor/row_grid_group_resize.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>

#include <QHash>

#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/pages/layout_group_operations.h"

namespace brelo::kx7 {

namespace {

std::atomic<qint64> g_topologyCounter{0};

const QString kRowIndexName = QStringLiteral("index");

const std::optional<GroupIndexValues>* indexValuesOf(const UIComponent& c) {
  if (auto* b = dynamic_cast<const ButtonComponent*>(&c)) return &b->groupIndexValues;
  if (auto* d = dynamic_cast<const DropdownComponent*>(&c)) return &d->groupIndexValues;
  if (auto* d = dynamic_cast<const DropdownWithLabelComponent*>(&c)) return &d->groupIndexValues;
  return nullptr;
}

std::optional<qint64> valueOf(const GroupIndexValues& values, const QString& name) {
  for (const auto& [k, v] : values)
    if (k == name) return v;
  return std::nullopt;
}


bool hasLinearMapping(const ButtonGroup& g) {
  return std::any_of(g.indexMappings->cbegin(), g.indexMappings->cend(),
                     [](const IndexMappingPtr& m) { return m && m->indexName == kRowIndexName; });
}

QString mappingName(const ButtonGroup& g, qsizetype i, const char* fallback) {
  if (g.indexMappings->size() > i && g.indexMappings->at(i)) return g.indexMappings->at(i)->indexName;
  return QString::fromLatin1(fallback);
}

QList<ComponentPtr> membersOnPage(const QList<ComponentPtr>& page, const ButtonGroup& g) {
  // The first component with an id is the one the group means.
  QHash<QString, ComponentPtr> byId;
  byId.reserve(page.size());
  for (const auto& c : page)
    if (c && !byId.contains(c->id)) byId.insert(c->id, c);
  QList<ComponentPtr> members;
  for (const auto& id : *g.componentIds)
    if (auto c = byId.value(id)) members.push_back(c);
  return members;
}

const IndexMappingList& labelMappingsOf(const ButtonGroup& g) {
  return g.labelIndexMappings->isEmpty() ? *g.indexMappings : *g.labelIndexMappings;
}

QString effectiveLabelTemplate(const ButtonGroup& g) {
  if (!g.labelTemplate.isEmpty()) return g.labelTemplate;
  const IndexMappingList& labels = labelMappingsOf(g);
  const bool grid = g.gridColumns.has_value();
  if (labels.isEmpty() || (grid && labels.size() < 2))
    return grid ? QStringLiteral("R{{rowIndex}} C{{colIndex}}") : QStringLiteral("Button {{index}}");
  if (grid)
    return QStringLiteral("R{{%1}} C{{%2}}").arg(labels.at(0)->placeholderName, labels.at(1)->placeholderName);
  return QStringLiteral("Button {{%1}}").arg(labels.at(0)->placeholderName);
}

QString resolveChildLabel(const ButtonGroup& g, const GroupIndexValues& indexMap) {
  const QString templ = effectiveLabelTemplate(g);
  if (templ.trimmed().isEmpty()) return {};
  IndexMappingList mappings = labelMappingsOf(g);
  QStringList placeholders;
  for (const auto& m : mappings)
    if (m) placeholders.push_back(m->placeholderName);
  for (const auto& m : *g.indexMappings)
    if (m && !placeholders.contains(m->placeholderName)) mappings.push_back(m);
  ComponentIndexValues map;
  for (const auto& [k, v] : indexMap) map.insert(k, v);
  return resolveLabelTemplatePreview(&map, g.customValueMappings.get(), mappings, templ);
}

// Every field comes from the one full-field copy; only geometry, index values
// and the caption change, so typography and bindings survive a resize.
ComponentPtr withLayoutAndIndices(const ComponentPtr& cell, const ButtonGroup& g, const GroupIndexValues& indexMap,
                                  double x, double y) {
  const QString& type = cell->type;
  const bool known = type == QLatin1String("button") || type == QLatin1String("dropdown") ||
                     type == QLatin1String("dropdownWithLabel") || type == QLatin1String("toggleButton");
  if (!known) return cell;
  ComponentPtr copy = createComponentCopyWith(cell, ComponentGeometryChanges{x, y, std::nullopt, std::nullopt});
  const bool custom = g.customLabelIds->contains(cell->id);
  if (auto* b = dynamic_cast<ButtonComponent*>(copy.get())) {
    const QString own = b->text.value_or(QString());
    const QString label = custom ? own : resolveChildLabel(g, indexMap);
    if (!label.isEmpty()) b->text = label;
    b->groupIndexValues = indexMap;
  } else if (auto* d = dynamic_cast<DropdownComponent*>(copy.get())) {
    d->groupIndexValues = indexMap;
  } else if (auto* w = dynamic_cast<DropdownWithLabelComponent*>(copy.get())) {
    if (!custom) w->label = resolveChildLabel(g, indexMap);
    w->groupIndexValues = indexMap;
  }
  return copy;
}

ComponentPtr cloneCell(const ComponentPtr& templ, const ButtonGroup& g, const GroupIndexValues& indexMap,
                       qint64 selection, double x, double y, const TopologyIdGenerator& newId) {
  const QString& type = templ->type;
  const bool known = type == QLatin1String("button") || type == QLatin1String("dropdown") ||
                     type == QLatin1String("dropdownWithLabel") || type == QLatin1String("toggleButton");
  if (!known) throw GroupTopologyResizeError(QString::fromLatin1(kResizeUnsupportedType).arg(type).toStdString());
  ComponentPtr copy = createComponentCopyWith(templ, ComponentGeometryChanges{x, y, std::nullopt, std::nullopt});
  if (copy == templ) throw GroupTopologyResizeError(QString::fromLatin1(kResizeUnsupportedType).arg(type).toStdString());
  copy->id = newId();
  if (auto* b = dynamic_cast<ButtonComponent*>(copy.get())) {
    b->text = resolveChildLabel(g, indexMap);
    b->variableId.reset();
    b->selectionValue = QString::number(selection);
    b->groupIndexValues = indexMap;
  } else if (auto* d = dynamic_cast<DropdownComponent*>(copy.get())) {
    d->groupIndexValues = indexMap;
  } else if (auto* w = dynamic_cast<DropdownWithLabelComponent*>(copy.get())) {
    w->label = resolveChildLabel(g, indexMap);
    w->groupIndexValues = indexMap;
  } else if (auto* t = dynamic_cast<ToggleButtonComponent*>(copy.get())) {
    t->variableId.reset();
  }
  return copy;
}

std::pair<qint64, qint64> gridCoords(const UIComponent& c, qsizetype p, qint64 n, const QString& rowName,
                                     const QString& colName) {
  if (const auto* values = indexValuesOf(c); values && *values) {
    const auto r = valueOf(**values, rowName);
    const auto col = valueOf(**values, colName);
    if (r && col) return {*r, *col};
  }
  if (n < 1) return {0, p};
  return {p / n, p % n};
}

double inferHorizontalGap(const QList<ComponentPtr>& members) {
  if (members.size() < 2) return 10;
  QList<ComponentPtr> sorted = members;
  std::stable_sort(sorted.begin(), sorted.end(), [](const ComponentPtr& a, const ComponentPtr& b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  QList<ComponentPtr> line;
  for (const auto& c : sorted)
    if (std::abs(c->y - sorted.first()->y) < 1) line.push_back(c);
  std::stable_sort(line.begin(), line.end(), [](const ComponentPtr& a, const ComponentPtr& b) { return a->x < b->x; });
  if (line.size() >= 2) {
    const double gap = line[1]->x - line[0]->x - line[0]->width;
    if (gap > 0) return gap;
  }
  const double gap = sorted[1]->x - sorted[0]->x - sorted[0]->width;
  return gap > 0 ? gap : 10;
}

double inferVerticalGap(const QList<ComponentPtr>& members) {
  if (members.size() < 2) return 10;
  QList<double> ys;
  for (const auto& c : members)
    if (!ys.contains(c->y)) ys.push_back(c->y);
  std::sort(ys.begin(), ys.end());
  if (ys.size() < 2) return 10;
  ComponentPtr first, second;
  for (const auto& c : members) {
    if (!first && std::abs(c->y - ys[0]) < 1) first = c;
    if (!second && std::abs(c->y - ys[1]) < 1) second = c;
  }
  if (first && second) {
    const double gap = second->y - first->y - first->height;
    if (gap > 0) return gap;
  }
  return 10;
}

bool allFinite(const QList<ComponentPtr>& cells) {
  return std::all_of(cells.cbegin(), cells.cend(),
                     [](const ComponentPtr& c) { return std::isfinite(c->x) && std::isfinite(c->y); });
}

GroupTopologyResizeResult buildResult(const ButtonGroup& g, const QList<ComponentPtr>& members,
                                      QList<ComponentPtr> cells, std::optional<qint64> gridColumns) {
  GroupTopologyResizeResult out;
  auto ids = std::make_shared<QStringList>();
  for (const auto& c : cells) ids->push_back(c->id);
  for (const auto& m : members)
    if (!ids->contains(m->id) && !out.removedComponentIds.contains(m->id)) out.removedComponentIds.push_back(m->id);
  auto custom = std::make_shared<QStringList>();
  for (const auto& id : *g.customLabelIds)
    if (ids->contains(id)) custom->push_back(id);
  ButtonGroup::Changes changes;
  changes.componentIds = ids;
  changes.customLabelIds = custom;
  changes.gridColumns = gridColumns;
  out.group = g.copyWith(changes);
  out.group->storeOriginalLayouts(cells);
  out.components = std::move(cells);
  return out;
}

}  // namespace

QString generateTopologyId() {
  const qint64 ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return QStringLiteral("%1_topo_%2").arg(ms).arg(++g_topologyCounter);
}

std::optional<GroupTopologyResizeResult> resizeGridTopology(const QList<ComponentPtr>& pageComponents,
                                                            const ButtonGroup& group, qint64 columns, qint64 rows,
                                                            const TopologyIdGenerator& newId) {
  if (!group.gridColumns || rows < 1 || columns < 1 || rows > kMaxGroupCells || columns > kMaxGroupCells ||
      rows * columns > kMaxGroupCells)
    return std::nullopt;
  const QList<ComponentPtr> members = membersOnPage(pageComponents, group);
  if (members.isEmpty()) return std::nullopt;
  const QString rowName = mappingName(group, 0, "rowIndex");
  const QString colName = group.indexMappings->size() >= 2 ? mappingName(group, 1, "colIndex") : QStringLiteral("colIndex");
  std::map<std::pair<qint64, qint64>, ComponentPtr> filed;
  for (qsizetype p = 0; p < members.size(); ++p)
    filed[gridCoords(*members[p], p, *group.gridColumns, rowName, colName)] = members[p];
  double minX = members.first()->x, minY = members.first()->y;
  for (const auto& m : members) {
    minX = std::min(minX, m->x);
    minY = std::min(minY, m->y);
  }
  const ComponentPtr templ = filed.rbegin()->second;
  const double w = templ->width, h = templ->height;
  const double hGap = inferHorizontalGap(members), vGap = inferVerticalGap(members);
  const bool linear = hasLinearMapping(group);
  QList<ComponentPtr> cells;
  for (qint64 r = 0; r < rows; ++r)
    for (qint64 c = 0; c < columns; ++c) {
      const double x = minX + double(c) * (w + hGap);
      const double y = minY + double(r) * (h + vGap);
      const qint64 k = r * columns + c;
      auto it = filed.find({r, c});
      if (it != filed.end()) {
        const auto* stored = indexValuesOf(*it->second);
        GroupIndexValues map = stored && *stored ? **stored : GroupIndexValues{};
        setGroupIndexValue(map, rowName, r);
        setGroupIndexValue(map, colName, c);
        if (linear) setGroupIndexValue(map, kRowIndexName, k);
        cells.push_back(withLayoutAndIndices(it->second, group, map, x, y));
      } else {
        GroupIndexValues map;
        setGroupIndexValue(map, rowName, r);
        setGroupIndexValue(map, colName, c);
        setGroupIndexValue(map, kRowIndexName, k);
        cells.push_back(cloneCell(templ, group, map, k, x, y, newId));
      }
    }
  if (!allFinite(cells)) return std::nullopt;
  return buildResult(group, members, std::move(cells), columns);
}

std::optional<GroupTopologyResizeResult> resizeRowTopology(const QList<ComponentPtr>& pageComponents,
                                                           const ButtonGroup& group, qint64 count,
                                                           const TopologyIdGenerator& newId) {
  if (group.gridColumns || count < 1 || count > kMaxGroupCells) return std::nullopt;
  QList<ComponentPtr> members = membersOnPage(pageComponents, group);
  if (members.isEmpty()) return std::nullopt;
  double minX = members.first()->x, minY = members.first()->y;
  for (const auto& m : members) {
    minX = std::min(minX, m->x);
    minY = std::min(minY, m->y);
  }
  std::stable_sort(members.begin(), members.end(), [](const ComponentPtr& a, const ComponentPtr& b) { return a->x < b->x; });
  const QString name = mappingName(group, 0, "index");
  const ComponentPtr templ = members.last();
  const double w = templ->width;
  const double gap = members.size() >= 2 ? members[1]->x - members[0]->x - members[0]->width : 10.0;
  const bool linear = hasLinearMapping(group);
  QList<ComponentPtr> cells;
  for (qint64 i = 0; i < count; ++i) {
    const double x = minX + double(i) * (w + gap);
    if (i < members.size()) {
      const auto* stored = indexValuesOf(*members[i]);
      GroupIndexValues map = stored && *stored ? **stored : GroupIndexValues{{name, i}};
      setGroupIndexValue(map, name, i);
      if (linear) setGroupIndexValue(map, kRowIndexName, i);
      cells.push_back(withLayoutAndIndices(members[i], group, map, x, minY));
    } else {
      GroupIndexValues map;
      setGroupIndexValue(map, name, i);
      setGroupIndexValue(map, kRowIndexName, i);
      cells.push_back(cloneCell(templ, group, map, i, x, minY, newId));
    }
  }
  if (!allFinite(cells)) return std::nullopt;
  return buildResult(group, members, std::move(cells), std::nullopt);
}

qint64 inferGridRowCount(const ButtonGroup& group, const QList<ComponentPtr>& members) {
  if (members.isEmpty()) return 0;
  const qint64 n = group.gridColumns.value_or(1);
  const QString rowName = mappingName(group, 0, "rowIndex");
  qint64 largest = 0;
  for (qsizetype p = 0; p < members.size(); ++p) {
    std::optional<qint64> row;
    if (const auto* values = indexValuesOf(*members[p]); values && *values) row = valueOf(**values, rowName);
    if (!row) row = n < 1 ? 0 : p / n;
    largest = std::max(largest, *row);
  }
  return 1 + largest;
}

}  // namespace brelo::kx7
