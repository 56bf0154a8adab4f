#include "feature/devices/kx7/layout_kits/layout_command_grid_inserter.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/record_json.h"
#include "feature/devices/kx7/variables/variable_bindings.h"

namespace brelo::kx7 {
namespace {

using GridCellType = InsertCommandCellType;

struct GridCell {
  qint64 index = 0;
  qint64 row = 0;
  qint64 col = 0;
  double x = 0;
  double y = 0;
  qint64 z = 0;

  ComponentIndexValues axes() const {
    return {{QStringLiteral("rowIndex"), row}, {QStringLiteral("colIndex"), col}, {QStringLiteral("index"), index}};
  }
  GroupIndexValues storedAxes() const {
    return {{QStringLiteral("rowIndex"), row}, {QStringLiteral("colIndex"), col}, {QStringLiteral("index"), index}};
  }
};

IndexMappingPtr directGridMapping(const char* placeholder, const char* indexName) {
  return std::make_shared<IndexMapping>(QString::fromUtf8(placeholder), QString::fromUtf8(indexName), 0,
                                        IndexOperationType::direct);
}

IndexMappingPtr zeroedGridMapping(const IndexMapping& m) {
  auto out = std::make_shared<IndexMapping>(m.placeholderName, m.indexName, 0, m.operationType);
  out->lookupVariableId = m.lookupVariableId;
  out->offset = m.offset;
  out->multiplier = m.multiplier;
  out->expression = m.expression;
  out->listValues = m.listValues;
  return out;
}

IndexMappingList _zeroedIndexMappings(const IndexMappingList& list) {
  IndexMappingList out;
  for (const IndexMappingPtr& m : list) {
    if (m) out.push_back(zeroedGridMapping(*m));
  }
  return out;
}

Json _kitGroupCustomValueMappings(const InsertGridParams& p) {
  if (p.groupCustomValueMappings && p.groupCustomValueMappings->is_object() && !p.groupCustomValueMappings->empty()) {
    return *p.groupCustomValueMappings;
  }
  return Json::object();
}

QList<GridCellType> _effectiveCellTypes(const InsertGridParams& p) {
  if (p.cellTypes.size() == p.commands.size()) return p.cellTypes;
  return QList<GridCellType>(p.commands.size(), p.cellType);
}

IndexMappingList _dropdownLabelIndexMappings(const InsertGridParams& p, bool withLabel) {
  IndexMappingPtr index = directGridMapping("index", "index");
  if (withLabel && p.labelIndexStartAtOne) {
    index->operationType = IndexOperationType::offset;
    index->offset = 1.0;
  }
  if (p._hasKitIndexMappings()) {
    IndexMappingList out = _zeroedIndexMappings(*p.kitIndexMappings);
    const bool hasIndex = std::any_of(out.cbegin(), out.cend(),
                                      [](const IndexMappingPtr& m) { return m->indexName == QLatin1String("index"); });
    if (!hasIndex) out.push_back(index);
    return out;
  }
  return {directGridMapping("rowIndex", "rowIndex"), directGridMapping("colIndex", "colIndex"), index};
}

IndexMappingList _dropdownCommandIndexMappings(const InsertGridParams& p, bool linearAxis) {
  if (p._hasKitIndexMappings()) return _zeroedIndexMappings(*p.kitIndexMappings);
  if (!p.useGridAxes) return {};
  IndexMappingList out{directGridMapping("rowIndex", "rowIndex"), directGridMapping("colIndex", "colIndex")};
  if (linearAxis) out.push_back(directGridMapping("linearIndex", "index"));
  return out;
}

LayoutVariablePtr findGridVariable(const LayoutModel& model, const QString& id) {
  if (!model.variables) return nullptr;
  for (const LayoutVariablePtr& v : *model.variables) {
    if (v && v->id == id) return v;
  }
  return nullptr;
}

std::optional<QString> gridVariableIdOf(const UIComponent& c) {
  if (auto* d = dynamic_cast<const DropdownComponent*>(&c)) return d->variableId;
  if (auto* d = dynamic_cast<const DropdownWithLabelComponent*>(&c)) return d->variableId;
  return std::nullopt;
}

void seedDropdownInitialValues(LayoutModel& model, const InsertGridParams& p, const QString& initial,
                               const QList<ComponentPtr>& controls) {
  const Json value(initial);
  if (p.sharedVariableId) {
    if (LayoutVariablePtr v = findGridVariable(model, *p.sharedVariableId)) v->setValue(value);
  }
  for (const ComponentPtr& c : controls) {
    const std::optional<QString> id = gridVariableIdOf(*c);
    if (!id) continue;
    if (LayoutVariablePtr v = findGridVariable(model, *id)) v->setValue(value);
  }
}

void _applyKitInsertTheme(UIComponent& c) {
  if (c.type == QLatin1String("image") || c.type == QLatin1String("rtsp")) return;
  if (auto* b = dynamic_cast<ButtonComponent*>(&c)) {
    b->backgroundColor = kKitThemeBackground;
    b->textColor = kKitThemeForeground;
    b->borderRadius = kKitThemeBorderRadius;
    b->fontSize = kKitThemeFontSize;
  } else if (auto* d = dynamic_cast<DropdownWithLabelComponent*>(&c)) {
    d->backgroundColor = kKitThemeBackground;
    d->labelColor = kKitThemeForeground;
    d->valueColor = kKitThemeForeground;
    d->borderRadius = kKitThemeBorderRadius;
    d->fontSize = kKitThemeFontSize;
  } else if (auto* t = dynamic_cast<ToggleButtonComponent*>(&c)) {
    // A toggle with its own per-state colours keeps them.
    const bool hasStateColour = std::any_of(t->stateBackgroundArgb.cbegin(), t->stateBackgroundArgb.cend(),
                                            [](const std::optional<qint64>& v) { return v.has_value(); });
    if (!hasStateColour) {
      t->backgroundColor = kKitThemeBackground;
      t->foregroundColor = kKitThemeForeground;
      t->fontSize = kKitThemeFontSize;
    }
  }
}

// Everything one insertion shares across its cells.
class GridBuilder {
 public:
  GridBuilder(LayoutModel& model, const GridIdSource& nextId, const InsertGridParams& p, OperationPage& page)
      : m_model(model), m_nextId(nextId), m_p(p), m_page(page), m_columns(std::max<qint64>(1, p.columns)) {
    qint64 maxZ = 0;
    for (const ComponentPtr& c : page.components) {
      if (c) maxZ = std::max(maxZ, c->zIndex);
    }
    m_baseZ = maxZ + 1;
  }

  qint64 columns() const { return m_columns; }

  GridCell cell(qint64 k) const {
    GridCell c;
    c.index = k;
    c.row = k / m_columns;
    c.col = k % m_columns;
    c.x = m_p.originX + static_cast<double>(c.col) * (m_p.cellWidth + m_p.hGap);
    c.y = m_p.originY + static_cast<double>(c.row) * (m_p.cellHeight + m_p.vGap);
    c.z = m_baseZ + k;
    return c;
  }

  template <typename T>
  void place(T& c, const GridCell& cell) const {
    c.x = cell.x;
    c.y = cell.y;
    c.width = m_p.cellWidth;
    c.height = m_p.cellHeight;
    c.zIndex = cell.z;
  }

  std::optional<QString> boundId(const LayoutCommand& command) const {
    return m_p.bindCommandIds ? std::optional<QString>(command.id) : std::nullopt;
  }

  // The options, initial value and label template of the dropdown cells.
  void prepareDropdowns(const char* emptyMessage) {
    m_options = m_p.dropdownOptions.value_or(QStringList());
    if (m_options.isEmpty()) throw GridInsertArgumentError(emptyMessage);
    m_initial = m_p.dropdownInitialValue && m_options.contains(*m_p.dropdownInitialValue) ? *m_p.dropdownInitialValue
                                                                                          : m_options.first();
    const QString trimmed = m_p.dropdownLabelTemplate.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) {
      m_labelTemplate = trimmed;
    } else if (m_p._synthesizeGridAxes()) {
      m_labelTemplate = QStringLiteral("Button {{index}}");
    } else {
      m_labelTemplate = m_p.commands.first()->name;
    }
  }

  ComponentPtr dropdownControl(const LayoutCommand& command, const GridCell& cell, bool withLabel) {
    const QString id = m_nextId();
    if (withLabel) {
      const IndexMappingList mappings = _dropdownLabelIndexMappings(m_p, true);
      const ComponentIndexValues axes = cell.axes();
      const QString label =
          resolveLabelTemplatePreview(&axes, m_p.groupCustomValueMappings.get(), mappings, m_labelTemplate);
      auto d = std::make_shared<DropdownWithLabelComponent>(id, 0, 0, 0, 0, label, m_options);
      place(*d, cell);
      d->variableId = m_p.sharedVariableId;
      d->groupIndexValues = cell.storedAxes();
      d->overrideCommandId = boundId(command);
      return d;
    }
    auto d = std::make_shared<DropdownComponent>(id, 0, 0, 0, 0, m_options);
    place(*d, cell);
    d->variableId = m_p.sharedVariableId;
    d->groupIndexValues = cell.storedAxes();
    d->overrideCommandId = boundId(command);
    return d;
  }

  ButtonGroupPtr newGroup(const QList<ComponentPtr>& members, const LayoutCommand& transport, GroupChildType kind,
                          qint64 gridColumns) {
    const QString id = m_nextId();
    auto ids = std::make_shared<QStringList>();
    for (const ComponentPtr& c : members) ids->push_back(c->id);
    auto g = std::make_shared<ButtonGroup>(id, QString::fromUtf8(kCommandGridGroupName), ids, QString(),
                                           std::make_shared<IndexMappingList>(),
                                           std::make_shared<IndexMappingList>(), transport.protocol, std::nullopt);
    g->childType = kind;
    g->gridColumns = gridColumns;
    g->sharedVariableShowSelected = true;
    g->customValueMappings = makeJsonPtr(_kitGroupCustomValueMappings(m_p));
    g->connectionStrategy = transport.connectionStrategy;
    g->httpMethod = transport.httpMethod;
    g->target = transport.target;
    g->port = transport.port;
    g->appendCrlf = transport.appendCrlf;
    g->udpFrame = transport.udpFrame;
    return g;
  }

  ButtonGroupPtr dropdownGroup(const QList<ComponentPtr>& members, const LayoutCommand& transport, bool withLabel,
                               qint64 gridColumns) {
    ButtonGroupPtr g = newGroup(members, transport,
                                withLabel ? GroupChildType::dropdownWithLabel : GroupChildType::dropdown, gridColumns);
    *g->indexMappings = _dropdownCommandIndexMappings(m_p, !withLabel);
    if (withLabel) {
      *g->labelIndexMappings = _zeroedIndexMappings(_dropdownLabelIndexMappings(m_p, true));
      g->labelTemplate = m_labelTemplate;
    }
    g->sharedVariableId = m_p.sharedVariableId;
    g->optionsList = std::make_shared<QStringList>(m_options);
    if (m_p.dropdownDisplayLabels) g->optionsDisplayLabels = std::make_shared<QStringList>(*m_p.dropdownDisplayLabels);
    g->storeOriginalLayouts(members);
    return g;
  }

  ComponentPtr plainButton(const LayoutCommand& command, const GridCell& cell) {
    auto b = std::make_shared<ButtonComponent>(m_nextId(), command.name, 0, 0, 0, 0);
    place(*b, cell);
    b->commandId = boundId(command);
    return b;
  }

  ComponentPtr _toggleCell(const LayoutCommand& command, const GridCell& cell) {
    const QString id = m_nextId();
    const QStringList labels = m_p.stateLabels.value_or(QStringList{QStringLiteral("A"), QStringLiteral("B")});
    const QStringList values = m_p.stateValues.value_or(QStringList{QStringLiteral("0"), QStringLiteral("1")});
    const QList<std::optional<QString>> edges =
        m_p.toggleCommandIds.value_or(QList<std::optional<QString>>{boundId(command), std::nullopt});
    auto t = std::make_shared<ToggleButtonComponent>(id, 0, 0, 0, 0, labels, values, edges);
    place(*t, cell);
    t->customValueMappings = JsonValue(_toggleCellValues(cell));
    t->pressAndHold = m_p.pressAndHold;
    return t;
  }

  Json _toggleCellValues(const GridCell& cell) const {
    Json out = _kitGroupCustomValueMappings(m_p);
    if (!m_p._hasKitIndexMappings()) return out;
    const ComponentIndexValues axes = cell.axes();
    for (const IndexMappingPtr& m : *m_p.kitIndexMappings) {
      if (!m) continue;
      const qint64 v = axes.value(m->indexName, cell.index);
      const ComponentIndexValues values{{m->indexName, v}};
      const QString text = resolveLabelTemplatePreview(&values, nullptr, IndexMappingList{m},
                                                       QStringLiteral("{{") + m->placeholderName + QStringLiteral("}}"));
      out[m->placeholderName.toStdString()] = text;
    }
    return out;
  }

  QString drawId() const { return m_nextId(); }

  void append(const ComponentPtr& c) {
    m_page.components.push_back(c);
    ensureVariablesForComponent(*c, m_page.id, m_model);
  }

  LayoutModel& model() { return m_model; }
  const QString& initial() const { return m_initial; }

 private:
  LayoutModel& m_model;
  const GridIdSource& m_nextId;
  const InsertGridParams& m_p;
  OperationPage& m_page;
  qint64 m_columns;
  qint64 m_baseZ = 1;
  QStringList m_options;
  QString m_initial;
  QString m_labelTemplate;
};

void insertUniformDropdownGrid(GridBuilder& b, const InsertGridParams& p, bool withLabel,
                            LayoutCommandGridInsertResult& out) {
  b.prepareDropdowns(kDropdownOptionsEmptyUniform);
  QList<ComponentPtr> controls;
  for (qsizetype k = 0; k < p.commands.size(); ++k) controls.push_back(b.dropdownControl(*p.commands[k], b.cell(k), withLabel));
  ButtonGroupPtr group = b.dropdownGroup(controls, *p.commands.first(), withLabel, b.columns());
  for (const ComponentPtr& c : controls) b.append(c);
  seedDropdownInitialValues(b.model(), p, b.initial(), controls);
  b.model().addGroup(group);
  out.components = controls;
  out.groups.push_back(group);
}

void insertToggleGrid(GridBuilder& b, const InsertGridParams& p, LayoutCommandGridInsertResult& out) {
  for (qsizetype k = 0; k < p.commands.size(); ++k) {
    ComponentPtr t = b._toggleCell(*p.commands[k], b.cell(k));
    b.append(t);
    out.components.push_back(t);
  }
}

void insertPlainButtonGrid(GridBuilder& b, const InsertGridParams& p, LayoutCommandGridInsertResult& out) {
  for (qsizetype k = 0; k < p.commands.size(); ++k) {
    ComponentPtr btn = b.plainButton(*p.commands[k], b.cell(k));
    b.append(btn);
    out.components.push_back(btn);
  }
}

QString gridAxisLabelTemplate(QString t) {
  t.replace(QStringLiteral("{{rowIndex}}"), QStringLiteral("{{rowLabelIndex}}"));
  t.replace(QStringLiteral("{{colIndex}}"), QStringLiteral("{{colLabelIndex}}"));
  t.replace(QStringLiteral("{{linearIndex}}"), QStringLiteral("{{linearLabelIndex}}"));
  return t;
}

void insertGroupedButtonGrid(GridBuilder& b, const InsertGridParams& p, LayoutCommandGridInsertResult& out) {
  const bool kit = p._hasKitIndexMappings();
  const bool synth = p._synthesizeGridAxes();
  IndexMappingList indexMappings;
  if (kit) {
    indexMappings = _zeroedIndexMappings(*p.kitIndexMappings);
  } else if (p.useGridAxes) {
    indexMappings = {directGridMapping("rowIndex", "rowIndex"), directGridMapping("colIndex", "colIndex"), directGridMapping("linearIndex", "index")};
  }
  QString labelTemplate = p.buttonLabelTemplate.value_or(QString()).trimmed();
  if (labelTemplate.isEmpty()) labelTemplate = synth ? QStringLiteral("R{{rowIndex}} C{{colIndex}}") : QString();
  const QString groupLabelTemplate = synth ? gridAxisLabelTemplate(labelTemplate) : labelTemplate;
  IndexMappingList labelIndexMappings;
  if (kit) {
    labelIndexMappings = _zeroedIndexMappings(*p.kitIndexMappings);
  } else if (synth) {
    labelIndexMappings = {directGridMapping("rowLabelIndex", "rowIndex"), directGridMapping("colLabelIndex", "colIndex"),
                          directGridMapping("linearLabelIndex", "index")};
  }
  const bool resolveLabel = !labelTemplate.isEmpty() && (kit || !p.useGridAxes);

  QList<ComponentPtr> controls;
  for (qsizetype k = 0; k < p.commands.size(); ++k) {
    const LayoutCommand& command = *p.commands[k];
    const GridCell cell = b.cell(k);
    const QString id = b.drawId();
    GroupIndexValues stored = kit || p.useGridAxes ? cell.storedAxes() : GroupIndexValues{{QStringLiteral("index"), k}};
    ComponentIndexValues values;
    for (const auto& [name, v] : stored) values.insert(name, v);
    QString text = command.name;
    if (resolveLabel) {
      text = resolveLabelTemplatePreview(&values, p.groupCustomValueMappings.get(), labelIndexMappings, labelTemplate);
    }
    auto btn = std::make_shared<ButtonComponent>(id, text, 0, 0, 0, 0);
    b.place(*btn, cell);
    btn->overrideCommandId = b.boundId(command);
    btn->groupIndexValues = std::move(stored);
    controls.push_back(btn);
  }
  ButtonGroupPtr group = b.newGroup(controls, *p.commands.first(), GroupChildType::button, b.columns());
  *group->indexMappings = indexMappings;
  *group->labelIndexMappings = labelIndexMappings;
  group->labelTemplate = groupLabelTemplate;
  for (const ComponentPtr& c : controls) group->customLabelIds->push_back(c->id);
  group->storeOriginalLayouts(controls);
  for (const ComponentPtr& c : controls) b.append(c);
  b.model().addGroup(group);
  out.components = controls;
  out.groups.push_back(group);
}

void _insertMixedCommandGrid(GridBuilder& b, const InsertGridParams& p, const QList<GridCellType>& types,
                             LayoutCommandGridInsertResult& out) {
  const bool anyDropdown = std::any_of(types.cbegin(), types.cend(), [](GridCellType t) {
    return t == GridCellType::dropdown || t == GridCellType::dropdownWithLabel;
  });
  if (anyDropdown) b.prepareDropdowns(kDropdownOptionsEmptyMixed);
  for (qsizetype k = 0; k < p.commands.size(); ++k) {
    const LayoutCommand& command = *p.commands[k];
    const GridCell cell = b.cell(k);
    switch (types[k]) {
      case GridCellType::button: {
        ComponentPtr btn = b.plainButton(command, cell);
        b.append(btn);
        out.components.push_back(btn);
        break;
      }
      case GridCellType::toggle: {
        ComponentPtr t = b._toggleCell(command, cell);
        b.append(t);
        out.components.push_back(t);
        break;
      }
      case GridCellType::dropdown:
      case GridCellType::dropdownWithLabel: {
        const bool withLabel = types[k] == GridCellType::dropdownWithLabel;
        ComponentPtr d = b.dropdownControl(command, cell, withLabel);
        ButtonGroupPtr group = b.dropdownGroup({d}, command, withLabel, 1);
        b.append(d);
        seedDropdownInitialValues(b.model(), p, b.initial(), {d});
        b.model().addGroup(group);
        out.components.push_back(d);
        out.groups.push_back(group);
        break;
      }
    }
  }
}

}  // namespace

QString insertCommandCellTypeText(InsertCommandCellType v) {
  switch (v) {
    case GridCellType::button: return QStringLiteral("InsertCommandCellType.button");
    case GridCellType::toggle: return QStringLiteral("InsertCommandCellType.toggle");
    case GridCellType::dropdown: return QStringLiteral("InsertCommandCellType.dropdown");
    case GridCellType::dropdownWithLabel: break;
  }
  return QStringLiteral("InsertCommandCellType.dropdownWithLabel");
}

LayoutCommandGridInsertResult insertCommandGrid(LayoutModel& model, const GridIdSource& nextId,
                                                const InsertGridParams& params) {
  LayoutCommandGridInsertResult out;
  if (params.commands.isEmpty()) return out;
  OperationPagePtr page;
  if (model.pages) {
    for (const OperationPagePtr& candidate : *model.pages) {
      if (candidate && candidate->id == params.pageId) {
        page = candidate;
        break;
      }
    }
  }
  if (!page) throw GridInsertNoSuchPage("No page with id " + params.pageId.toStdString());

  GridBuilder builder(model, nextId, params, *page);
  const QList<GridCellType> types = _effectiveCellTypes(params);
  const GridCellType first = types.first();
  const bool mixed = std::any_of(types.cbegin(), types.cend(), [first](GridCellType t) { return t != first; });
  if (mixed) {
    _insertMixedCommandGrid(builder, params, types, out);
  } else {
    switch (first) {
      case GridCellType::dropdown: insertUniformDropdownGrid(builder, params, false, out); break;
      case GridCellType::dropdownWithLabel: insertUniformDropdownGrid(builder, params, true, out); break;
      case GridCellType::toggle: insertToggleGrid(builder, params, out); break;
      case GridCellType::button:
        if (params.groupButtons) {
          insertGroupedButtonGrid(builder, params, out);
        } else {
          insertPlainButtonGrid(builder, params, out);
        }
        break;
    }
  }
  if (params.applyKitTheme) {
    for (const ComponentPtr& c : out.components) _applyKitInsertTheme(*c);
  }

  const qint64 columns = builder.columns();
  const qint64 rows = (params.commands.size() + columns - 1) / columns;
  out.bounds.left = params.originX;
  out.bounds.top = params.originY;
  out.bounds.right = params.originX + static_cast<double>(columns) * params.cellWidth +
                     static_cast<double>(columns - 1) * params.hGap;
  out.bounds.bottom = params.originY + static_cast<double>(rows) * params.cellHeight +
                      static_cast<double>(rows - 1) * params.vGap;
  return out;
}

}  // namespace brelo::kx7
