#include "feature/devices/kx7/editor/row_grid_generators.h"

#include <cmath>

#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {

namespace {

const QString kRowIndex = QStringLiteral("rowIndex");
const QString kColIndex = QStringLiteral("colIndex");
const QString kIndex = QStringLiteral("index");

IndexMappingPtr direct(const QString& placeholder, const QString& indexName) {
  return std::make_shared<IndexMapping>(placeholder, indexName, 0, IndexOperationType::direct);
}
IndexMappingPtr direct(const QString& name) { return direct(name, name); }

IndexMappingPtr copyOf(const IndexMappingPtr& m) { return m ? m->copyWith(m->indexValue) : nullptr; }

std::shared_ptr<IndexMappingList> listOf(std::initializer_list<IndexMappingPtr> items) {
  auto list = std::make_shared<IndexMappingList>();
  for (const auto& m : items)
    if (m) list->push_back(m);
  return list;
}


ComponentIndexValues asMap(const GroupIndexValues& values) {
  ComponentIndexValues map;
  for (const auto& [k, v] : values) map.insert(k, v);
  return map;
}

QString resolveLabel(const IndexMappingList& mappings, const QString& templ, const GroupIndexValues& values) {
  const ComponentIndexValues map = asMap(values);
  return resolveLabelTemplatePreview(&map, nullptr, mappings, templ);
}

// One cell of the lattice: row i, column j, linear k.
struct Cell {
  qint64 row;
  qint64 col;
  qint64 linear;
  double x;
  double y;
};

QList<Cell> lattice(const RowGridDialogResult& r) {
  QList<Cell> cells;
  if (r.isGrid) {
    qint64 k = 0;
    for (qint64 i = 0; i < r.rows; ++i)
      for (qint64 j = 0; j < r.columns; ++j)
        cells.push_back({i, j, k++, double(j) * (r.cellWidth + r.horizontalGap),
                         double(i) * (r.cellHeight + r.verticalGap)});
  } else {
    for (qint64 i = 0; i < r.count; ++i)
      cells.push_back({0, i, i, double(i) * (r.cellWidth + r.horizontalGap), 0.0});
  }
  return cells;
}

ButtonGroupPtr newGroup(const RowGridDialogResult& r, const QString& id, const QString& name, GroupChildType childType,
                        const QList<ComponentPtr>& cells, std::shared_ptr<IndexMappingList> indexMappings,
                        std::shared_ptr<IndexMappingList> labelMappings) {
  auto ids = std::make_shared<QStringList>();
  for (const auto& c : cells) ids->push_back(c->id);
  QString templ;
  std::optional<QString> sharedCommandId;
  Protocol protocol = Protocol::tcp;
  if (r.command) {
    templ = r.command->payloadString.value_or(r.command->httpAdvancedRequest.value_or(QString()));
    sharedCommandId = r.command->id;
    protocol = r.command->protocol;
  }
  auto g = std::make_shared<ButtonGroup>(id, name, ids, templ, std::move(indexMappings), std::move(labelMappings),
                                         protocol, sharedCommandId);
  g->childType = childType;
  if (r.command) {
    g->connectionStrategy = r.command->connectionStrategy;
    g->httpMethod = r.command->httpMethod;
    g->target = r.command->target;
    g->port = r.command->port;
  }
  if (r.isGrid) g->gridColumns = r.columns;
  return g;
}

void finish(ButtonGroup& g, const QList<ComponentPtr>& cells) { g.storeOriginalLayouts(cells); }

std::optional<QString> commandIdOf(const RowGridDialogResult& r) {
  return r.command ? std::optional<QString>(r.command->id) : std::nullopt;
}

RowGridGeneration buttons(const RowGridDialogResult& r, const std::function<QString()>& ids) {
  const QString fallback = r.isGrid ? QStringLiteral("R{{rowIndex}} C{{colIndex}}") : QStringLiteral("Button {{index}}");
  const QString t = r.labelTemplate && !r.labelTemplate->trimmed().isEmpty() ? *r.labelTemplate : fallback;
  QList<ComponentPtr> cells;
  std::shared_ptr<IndexMappingList> indexMappings, labelMappings;
  QString stored = t;
  if (r.isGrid) {
    // A grid always names both axes; a request without them counts its cells from 0.
    const IndexMappingPtr R = r.rowIndexMapping ? r.rowIndexMapping : direct(kRowIndex);
    const IndexMappingPtr C = r.colIndexMapping ? r.colIndexMapping : direct(kColIndex);
    const IndexMappingPtr L = r.linearIndexMapping;
    const IndexMappingList labelList = *listOf({R, C, L});
    for (const Cell& cell : lattice(r)) {
      GroupIndexValues values;
      setGroupIndexValue(values, R->indexName, cell.row);
      setGroupIndexValue(values, C->indexName, cell.col);
      setGroupIndexValue(values, kIndex, cell.linear);
      auto b = std::make_shared<ButtonComponent>(ids(), resolveLabel(labelList, t, values), cell.x, cell.y,
                                                 r.cellWidth, r.cellHeight);
      b->groupIndexValues = values;
      b->commandId = commandIdOf(r);
      cells.push_back(b);
    }
    indexMappings = listOf({copyOf(R), copyOf(C), copyOf(L)});
    labelMappings = listOf({direct(QStringLiteral("rowLabelIndex"), R->indexName),
                            direct(QStringLiteral("colLabelIndex"), C->indexName),
                            L ? direct(QStringLiteral("linearLabelIndex"), kIndex) : nullptr});
    stored.replace(QStringLiteral("{{%1}}").arg(R->placeholderName), QStringLiteral("{{rowLabelIndex}}"));
    stored.replace(QStringLiteral("{{%1}}").arg(C->placeholderName), QStringLiteral("{{colLabelIndex}}"));
    if (L) stored.replace(QStringLiteral("{{%1}}").arg(L->placeholderName), QStringLiteral("{{linearLabelIndex}}"));
  } else {
    const IndexMappingPtr M = r.indexMapping ? r.indexMapping : direct(kIndex);
    const IndexMappingList labelList{M};
    for (const Cell& cell : lattice(r)) {
      GroupIndexValues values;
      setGroupIndexValue(values, M->indexName, cell.linear);
      auto b = std::make_shared<ButtonComponent>(ids(), resolveLabel(labelList, t, values), cell.x, cell.y,
                                                 r.cellWidth, r.cellHeight);
      b->groupIndexValues = values;
      b->commandId = commandIdOf(r);
      cells.push_back(b);
    }
    indexMappings = listOf({copyOf(M)});
    labelMappings = listOf({direct(QStringLiteral("labelIndex"), M->indexName)});
    stored.replace(QStringLiteral("{{%1}}").arg(M->placeholderName), QStringLiteral("{{labelIndex}}"));
  }
  auto g = newGroup(r, ids(), r.isGrid ? QStringLiteral("Button Grid") : QStringLiteral("Button Row"),
                    GroupChildType::button, cells, indexMappings, labelMappings);
  g->labelTemplate = stored;
  finish(*g, cells);
  return {cells, g, {}};
}

RowGridGeneration toggles(const RowGridDialogResult& r, const std::function<QString()>& ids) {
  const QStringList S = r.stateLabels.size() >= 2 ? r.stateLabels : QStringList{QStringLiteral("A"), QStringLiteral("B")};
  QStringList V = r.stateValues;
  while (V.size() < S.size()) V.push_back(QString::number(V.size()));
  if (V.size() > S.size()) V = V.mid(0, S.size());
  QList<std::optional<QString>> E;
  for (qsizetype i = 0; i < S.size(); ++i)
    E.push_back(r.seedCycleEdges && r.command ? std::optional<QString>(r.command->id) : std::nullopt);
  QList<ComponentPtr> cells;
  for (const Cell& cell : lattice(r)) {
    auto t = std::make_shared<ToggleButtonComponent>(ids(), cell.x, cell.y, r.cellWidth, r.cellHeight, S, V, E);
    // Each cycle button keeps its state in a variable of its own id.
    t->variableId = t->id;
    cells.push_back(t);
  }
  auto mappings = r.isGrid ? listOf({direct(kRowIndex), direct(kColIndex)}) : listOf({direct(kIndex)});
  auto g = newGroup(r, ids(), r.isGrid ? QStringLiteral("Cycle Toggle Grid") : QStringLiteral("Cycle Toggle Row"),
                    GroupChildType::toggleButton, cells, mappings, listOf({}));
  finish(*g, cells);
  return {cells, g, {}};
}

GroupIndexValues dropdownIndexValues(const RowGridDialogResult& r, const Cell& cell, bool withLinear) {
  GroupIndexValues values;
  if (r.isGrid) {
    setGroupIndexValue(values, kRowIndex, cell.row);
    setGroupIndexValue(values, kColIndex, cell.col);
    if (withLinear) setGroupIndexValue(values, kIndex, cell.linear);
  } else {
    setGroupIndexValue(values, kIndex, cell.linear);
  }
  return values;
}

void setDropdownGroupFields(ButtonGroup& g, const RowGridDialogResult& r, const QStringList& options) {
  g.sharedVariableId = r.sharedVariable ? std::optional<QString>(r.sharedVariable->id) : std::nullopt;
  g.optionsList = std::make_shared<QStringList>(options);
  g.optionsDisplayLabels = r.optionsDisplayLabels ? std::make_shared<QStringList>(*r.optionsDisplayLabels) : nullptr;
}

std::optional<QString> variableIdOf(const RowGridDialogResult& r) {
  return r.sharedVariable ? std::optional<QString>(r.sharedVariable->id) : std::nullopt;
}

std::optional<RowGridGeneration> dropdowns(const RowGridDialogResult& r, const std::function<QString()>& ids) {
  const QStringList O = r.optionsList.value_or(QStringList{});
  if (O.isEmpty()) return std::nullopt;
  QList<ComponentPtr> cells;
  for (const Cell& cell : lattice(r)) {
    auto d = std::make_shared<DropdownComponent>(ids(), cell.x, cell.y, r.cellWidth, r.cellHeight, O);
    d->variableId = variableIdOf(r);
    d->commandId = commandIdOf(r);
    d->groupIndexValues = dropdownIndexValues(r, cell, false);
    cells.push_back(d);
  }
  auto mappings = r.isGrid ? listOf({direct(kRowIndex), direct(kColIndex)}) : listOf({direct(kIndex)});
  auto g = newGroup(r, ids(), r.isGrid ? QStringLiteral("Dropdown Grid") : QStringLiteral("Dropdown Row"),
                    GroupChildType::dropdown, cells, mappings, listOf({}));
  setDropdownGroupFields(*g, r, O);
  finish(*g, cells);
  return RowGridGeneration{cells, g, {}};
}

std::optional<RowGridGeneration> dropdownsWithLabel(const RowGridDialogResult& r,
                                                    const std::function<QString()>& ids) {
  const QStringList O = r.optionsList.value_or(QStringList{});
  if (O.isEmpty()) return std::nullopt;
  const QString t = r.dropdownLabelTemplate.value_or(QStringLiteral("Input {{index}}"));
  std::shared_ptr<IndexMappingList> labelMappings;
  if (r.isGrid) {
    auto index = direct(kIndex);
    if (r.labelIndexStartsAtOne.value_or(false)) {
      index->operationType = IndexOperationType::offset;
      index->offset = 1.0;
    }
    labelMappings = listOf({direct(kRowIndex), direct(kColIndex), index});
  } else {
    labelMappings = listOf({direct(kIndex)});
  }
  QList<ComponentPtr> cells;
  for (const Cell& cell : lattice(r)) {
    const GroupIndexValues values = dropdownIndexValues(r, cell, true);
    auto d = std::make_shared<DropdownWithLabelComponent>(ids(), cell.x, cell.y, r.cellWidth, r.cellHeight,
                                                          resolveLabel(*labelMappings, t, values), O);
    d->variableId = variableIdOf(r);
    d->commandId = commandIdOf(r);
    d->groupIndexValues = values;
    cells.push_back(d);
  }
  auto mappings = r.isGrid ? listOf({direct(kRowIndex), direct(kColIndex)}) : listOf({direct(kIndex)});
  auto stored = std::make_shared<IndexMappingList>();
  for (const auto& m : *labelMappings) stored->push_back(copyOf(m));
  auto g = newGroup(r, ids(),
                    r.isGrid ? QStringLiteral("Dropdown Button Grid") : QStringLiteral("Dropdown Button Row"),
                    GroupChildType::dropdownWithLabel, cells, mappings, stored);
  g->labelTemplate = t;
  setDropdownGroupFields(*g, r, O);
  finish(*g, cells);
  return RowGridGeneration{cells, g, {}};
}

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

// Counts below 1, more cells than a group may hold, or cells without an
// area would make an empty, oversized or invisible group.
bool acceptable(const RowGridDialogResult& r) {
  if (!positiveFinite(r.cellWidth) || !positiveFinite(r.cellHeight)) return false;
  if (!std::isfinite(r.horizontalGap) || !std::isfinite(r.verticalGap)) return false;
  const qint64 columns = r.isGrid ? r.columns : r.count;
  const qint64 rows = r.isGrid ? r.rows : 1;
  if (rows < 1 || columns < 1 || rows > kMaxGroupCells || columns > kMaxGroupCells) return false;
  if (rows * columns > kMaxGroupCells) return false;
  // Sizes near the largest double would place the far cells at infinity,
  // which a stored layout cannot hold.
  const double right = double(columns - 1) * (r.cellWidth + r.horizontalGap) + r.cellWidth;
  const double bottom = double(rows - 1) * (r.cellHeight + r.verticalGap) + r.cellHeight;
  return std::isfinite(right) && std::isfinite(bottom);
}

}  // namespace

void setGroupIndexValue(GroupIndexValues& values, const QString& name, qint64 value) {
  for (auto& [k, old] : values)
    if (k == name) {
      old = value;
      return;
    }
  values.emplace_back(name, value);
}

RowGridOutcome createRowOrGrid(const RowGridDialogResult& request, const std::function<QString()>& generateId) {
  RowGridOutcome out;
  if (!acceptable(request)) {
    out.refusal = QString::fromUtf8(row_grid_text::kRefused);
    return out;
  }
  std::optional<RowGridGeneration> made;
  if (request.childType == GroupChildType::toggleButton ||
      request.cellControlType == RowGridCellControlType::toggleButton)
    made = toggles(request, generateId);
  else if (request.childType == GroupChildType::button)
    made = buttons(request, generateId);
  else if (request.childType == GroupChildType::dropdownWithLabel)
    made = dropdownsWithLabel(request, generateId);
  else
    made = dropdowns(request, generateId);
  if (made)
    made->placementLabel = QString::fromLatin1(request.isGrid ? row_grid_text::kButtonGridLabel
                                                               : row_grid_text::kButtonRowLabel);
  out.generated = std::move(made);
  return out;
}

}  // namespace brelo::kx7
