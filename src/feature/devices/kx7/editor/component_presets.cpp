#include "feature/devices/kx7/editor/component_presets.h"

#include <cmath>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"

namespace brelo::kx7 {

namespace {

constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr double kCell = 48;
constexpr double kGap = 3;

IndexMappingPtr direct(const char* placeholder, const char* indexName) {
  return std::make_shared<IndexMapping>(QString::fromLatin1(placeholder), QString::fromLatin1(indexName), 0,
                                        IndexOperationType::direct);
}
IndexMappingPtr rowMapping() { return direct("rowIndex", "rowIndex"); }
IndexMappingPtr colMapping() { return direct("colIndex", "colIndex"); }
IndexMappingPtr linearMapping() { return direct("linearIndex", "index"); }

std::shared_ptr<IndexMappingList> listOf(std::initializer_list<IndexMappingPtr> items) {
  return std::make_shared<IndexMappingList>(items);
}

std::shared_ptr<QStringList> idsOf(const QList<ComponentPtr>& cells) {
  auto ids = std::make_shared<QStringList>();
  for (const auto& c : cells) ids->push_back(c->id);
  return ids;
}

GroupIndexValues gridIndex(qint64 r, qint64 c, qint64 n) {
  return {{QStringLiteral("rowIndex"), r}, {QStringLiteral("colIndex"), c}, {QStringLiteral("index"), n}};
}

ComponentPtr gridCell(const PresetIdGenerator& ids, qint64 c, qint64 r, qint64 n, const QString& text,
                      double h = kCell) {
  auto b = std::make_shared<ButtonComponent>(ids(), text, double(c) * (kCell + kGap), double(r) * (h + kGap), kCell, h);
  b->zIndex = n;
  b->backgroundColor = kBlack;
  b->groupIndexValues = gridIndex(r, c, n);
  return b;
}

ComponentPresetResult finishButtonGridGroup(const QList<ComponentPtr>& cells, const PresetIdGenerator& ids,
                                            const QString& name, qint64 gridColumns = 3) {
  auto g = std::make_shared<ButtonGroup>(ids(), name, idsOf(cells), QString(),
                                         listOf({rowMapping(), colMapping(), linearMapping()}),
                                         listOf({direct("rowLabelIndex", "rowIndex"), direct("colLabelIndex", "colIndex"),
                                                 direct("linearLabelIndex", "index")}),
                                         Protocol::tcp, std::nullopt);
  g->labelTemplate = QStringLiteral("R{{rowLabelIndex}} C{{colLabelIndex}}");
  g->gridColumns = gridColumns;
  // Each cell keeps its own caption rather than the template's.
  *g->customLabelIds = *g->componentIds;
  g->storeOriginalLayouts(cells);
  return {cells, g};
}

QString matrixRange(MatrixOutputOptionStyle s) {
  switch (s) {
    case MatrixOutputOptionStyle::zeroToSeven: return QStringLiteral("0-7");
    case MatrixOutputOptionStyle::oneToEight: return QStringLiteral("1-8");
    case MatrixOutputOptionStyle::zeroToFifteen: return QStringLiteral("0-15");
    case MatrixOutputOptionStyle::oneToSixteen: return QStringLiteral("1-16");
  }
  return {};
}

}  // namespace

QString matrixOutputOptionStyleLabel(MatrixOutputOptionStyle s) {
  switch (s) {
    case MatrixOutputOptionStyle::zeroToSeven: return QStringLiteral("0–7 (8 outputs)");
    case MatrixOutputOptionStyle::oneToEight: return QStringLiteral("1–8 (8 outputs)");
    case MatrixOutputOptionStyle::zeroToFifteen: return QStringLiteral("0–15 (16 outputs)");
    case MatrixOutputOptionStyle::oneToSixteen: return QStringLiteral("1–16 (16 outputs)");
  }
  return {};
}

QStringList matrixOptionStrings(MatrixOutputOptionStyle s) {
  int first = 0, count = 8;
  switch (s) {
    case MatrixOutputOptionStyle::zeroToSeven: break;
    case MatrixOutputOptionStyle::oneToEight: first = 1; break;
    case MatrixOutputOptionStyle::zeroToFifteen: count = 16; break;
    case MatrixOutputOptionStyle::oneToSixteen: first = 1; count = 16; break;
  }
  QStringList out;
  for (int i = 0; i < count; ++i) out.push_back(QString::number(first + i));
  return out;
}

ComponentPresetResult buildDpad5(const PresetIdGenerator& ids) {
  QList<ComponentPtr> cells{gridCell(ids, 1, 0, 0, QStringLiteral("↑")), gridCell(ids, 0, 1, 1, QStringLiteral("←")),
                            gridCell(ids, 1, 1, 2, QStringLiteral("OK")), gridCell(ids, 2, 1, 3, QStringLiteral("→")),
                            gridCell(ids, 1, 2, 4, QStringLiteral("↓"))};
  return finishButtonGridGroup(cells, ids, QStringLiteral("Preset: D-Pad (5)"));
}

ComponentPresetResult buildDpad4(const PresetIdGenerator& ids) {
  QList<ComponentPtr> cells{gridCell(ids, 1, 0, 0, QStringLiteral("↑")), gridCell(ids, 0, 1, 1, QStringLiteral("←")),
                            gridCell(ids, 2, 1, 2, QStringLiteral("→")), gridCell(ids, 1, 2, 3, QStringLiteral("↓"))};
  return finishButtonGridGroup(cells, ids, QStringLiteral("Preset: D-Pad (4)"));
}

ComponentPresetResult buildNumpad12(const PresetIdGenerator& ids) {
  const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
  QList<ComponentPtr> cells;
  for (qint64 n = 0; n < keys.size(); ++n) cells.push_back(gridCell(ids, n % 3, n / 3, n, keys[n]));
  return finishButtonGridGroup(cells, ids, QStringLiteral("Preset: Number Pad (12)"));
}

ComponentPresetResult buildNumpad10(const PresetIdGenerator& ids) {
  QList<ComponentPtr> cells;
  for (qint64 n = 0; n < 9; ++n) cells.push_back(gridCell(ids, n % 3, n / 3, n, QString::number(n + 1)));
  cells.push_back(gridCell(ids, 1, 3, 9, QStringLiteral("0")));
  return finishButtonGridGroup(cells, ids, QStringLiteral("Preset: Number Pad (0-9)"));
}

ComponentPresetResult buildVolume(const PresetIdGenerator& ids) {
  QList<ComponentPtr> cells{gridCell(ids, 0, 0, 0, QStringLiteral("🔊"), 40), gridCell(ids, 0, 1, 1, QStringLiteral("🔉"), 40),
                            gridCell(ids, 0, 2, 2, QStringLiteral("🔇"), 40)};
  return finishButtonGridGroup(cells, ids, QStringLiteral("Preset: Volume"), 1);
}

ComponentPresetResult buildTransport(const PresetIdGenerator& ids) {
  const QStringList texts{QStringLiteral("⏪"), QStringLiteral("▶\uFE0F"), QStringLiteral("⏸\uFE0F"),
                          QStringLiteral("⏹\uFE0F"), QStringLiteral("⏩")};
  QList<ComponentPtr> cells;
  for (qint64 n = 0; n < texts.size(); ++n) {
    auto b = std::make_shared<ButtonComponent>(ids(), texts[n], double(n) * (kCell + kGap), 0, kCell, 40);
    b->zIndex = n;
    b->backgroundColor = kBlack;
    b->groupIndexValues = GroupIndexValues{{QStringLiteral("index"), n}};
    cells.push_back(b);
  }
  auto g = std::make_shared<ButtonGroup>(ids(), QStringLiteral("Preset: Transport"), idsOf(cells), QString(),
                                         listOf({direct("index", "index")}), listOf({direct("labelIndex", "index")}),
                                         Protocol::tcp, std::nullopt);
  g->labelTemplate = QStringLiteral("Button {{labelIndex}}");
  *g->customLabelIds = *g->componentIds;
  g->storeOriginalLayouts(cells);
  return {cells, g};
}

ComponentPresetResult buildMatrixDropdownGridPreset(const MatrixPresetDialogResult& r, const PresetIdGenerator& ids) {
  const QStringList options = matrixOptionStrings(r.outputOptionStyle);
  const IndexMappingList labelMappings{rowMapping(), colMapping(), direct("index", "index")};
  QList<ComponentPtr> cells;
  qint64 n = 0;
  for (qint64 i = 0; i < r.rows; ++i)
    for (qint64 j = 0; j < r.columns; ++j, ++n) {
      const GroupIndexValues values = gridIndex(i, j, n);
      ComponentIndexValues map;
      for (const auto& [k, v] : values) map.insert(k, v);
      const QString label = resolveLabelTemplatePreview(&map, nullptr, labelMappings, r.labelTemplate);
      auto d = std::make_shared<DropdownWithLabelComponent>(ids(), double(j) * (r.cellWidth + r.horizontalGap),
                                                            double(i) * (r.cellHeight + r.verticalGap), r.cellWidth,
                                                            r.cellHeight, label, options);
      d->zIndex = n;
      d->groupIndexValues = values;
      d->backgroundColor = kBlack;
      d->labelColor = kWhite;
      d->valueColor = kWhite;
      cells.push_back(d);
    }
  const QString name = QStringLiteral("Preset: Matrix %1×%2 (%3)").arg(r.rows).arg(r.columns).arg(matrixRange(r.outputOptionStyle));
  auto g = std::make_shared<ButtonGroup>(ids(), name, idsOf(cells), QString(), listOf({rowMapping(), colMapping()}),
                                         listOf({rowMapping(), colMapping(), direct("index", "index")}), Protocol::tcp,
                                         std::nullopt);
  g->childType = GroupChildType::dropdownWithLabel;
  g->labelTemplate = r.labelTemplate;
  g->gridColumns = r.columns;
  g->optionsList = std::make_shared<QStringList>(options);
  g->storeOriginalLayouts(cells);
  return {cells, g};
}

ComponentPresetResult buildTvMosaic1Plus3(const PresetIdGenerator& ids) {
  const QStringList options{QStringLiteral("hdmi1"), QStringLiteral("hdmi2"), QStringLiteral("hdmi3"),
                            QStringLiteral("hdmi4")};
  QList<ComponentPtr> components;
  QList<ComponentPtr> dropdowns;
  const auto addTile = [&](double x, double y, double w, double h, qint64 z, const QString& label, qint64 linear) {
    const QString v = ids();
    auto stream = std::make_shared<RTSPComponent>(ids(), x, y, w, h, StreamUrlTable{});
    stream->zIndex = z;
    stream->variableId = v;
    auto d = std::make_shared<DropdownWithLabelComponent>(ids(), x, y + h + 4, w, 36, label, options);
    d->zIndex = z + 1;
    d->variableId = v;
    d->groupIndexValues = GroupIndexValues{{QStringLiteral("index"), linear}};
    d->backgroundColor = kBlack;
    d->labelColor = kWhite;
    d->valueColor = kWhite;
    components.push_back(stream);
    components.push_back(d);
    dropdowns.push_back(d);
  };
  addTile(0, 0, 640, 360, 0, QStringLiteral("Main"), 0);
  for (qint64 n = 1; n <= 3; ++n)
    addTile(652, double(n - 1) * 172, 200, 112, 8 + 2 * n, QStringLiteral("Tile %1").arg(n), n);
  auto g = std::make_shared<ButtonGroup>(ids(), QStringLiteral("Preset: TV Mosaic (1+3)"), idsOf(dropdowns), QString(),
                                         listOf({direct("index", "index")}), listOf({direct("labelIndex", "index")}),
                                         Protocol::tcp, std::nullopt);
  g->childType = GroupChildType::dropdownWithLabel;
  g->optionsList = std::make_shared<QStringList>(options);
  g->labelTemplate = QStringLiteral("Tile {{labelIndex}}");
  g->storeOriginalLayouts(dropdowns);
  return {components, g};
}

const QList<ComponentPresetCatalogEntry>& componentPresetCatalog() {
  static const QList<ComponentPresetCatalogEntry> catalog{
      {"dpad5", "D-Pad (5)", "widget_group", 5, 150, 150, true, false},
      {"dpad4", "D-Pad (4)", "widget_group", 4, 150, 150, true, false},
      {"numpad12", "Number Pad (12)", "widget_group", 12, 150, 201, true, false},
      {"numpad10", "Number Pad (0-9)", "widget_group", 10, 150, 201, true, false},
      {"transport", "Transport", "widget_group", 5, 252, 40, true, false},
      {"volume", "Volume", "widget_group", 3, 48, 126, true, false},
      {"matrix", "Matrix (dropdowns)", "widget_group", 4, 288, 120, true, true},
      {"tv_mosaic_1plus3", "TV Mosaic (1 large + 3 small)", "scene", 8, 852, 496, false, false},
  };
  return catalog;
}

Json ComponentPresetCatalogEntry::toJson() const {
  Json m = Json::object();
  m["id"] = id;
  m["label"] = label;
  m["kind"] = kind;
  m["componentCount"] = componentCount;
  Json footprint = Json::object();
  footprint["width"] = footprintWidth;
  footprint["height"] = footprintHeight;
  m["footprint"] = std::move(footprint);
  m["requiresCommandBind"] = requiresCommandBind;
  if (needsMatrixArgs) m["needsMatrixArgs"] = true;
  return m;
}

QList<PalettePresetDefinition> componentPresets(MatrixPresetAsk askMatrix) {
  const auto sync = [](ComponentPresetResult (*build)(const PresetIdGenerator&)) {
    return [build](const std::function<QString()>& ids) -> std::optional<PalettePresetResult> { return build(ids); };
  };
  PalettePresetDefinition matrix;
  matrix.id = QStringLiteral("matrix");
  matrix.label = QStringLiteral("Matrix (dropdowns)");
  matrix.icon = PaletteIcon::grid3x3;
  matrix.buildAsync = [askMatrix](QObject* context,
                                  std::function<QString()> ids) -> QCoro::Task<std::optional<PalettePresetResult>> {
    if (!askMatrix) co_return std::nullopt;
    auto asked = askMatrix(context);
    const std::optional<MatrixPresetDialogResult> request = co_await std::move(asked);
    if (!request) co_return std::nullopt;
    co_return buildMatrixDropdownGridPreset(*request, ids);
  };
  return {
      {QStringLiteral("dpad5"), QStringLiteral("D-Pad (5)"), PaletteIcon::controlPad, sync(&buildDpad5), {}},
      {QStringLiteral("dpad4"), QStringLiteral("D-Pad (4)"), PaletteIcon::gamePad, sync(&buildDpad4), {}},
      {QStringLiteral("numpad12"), QStringLiteral("Number Pad (12)"), PaletteIcon::dialPad, sync(&buildNumpad12), {}},
      {QStringLiteral("numpad10"), QStringLiteral("Number Pad (0-9)"), PaletteIcon::codeBox, sync(&buildNumpad10), {}},
      {QStringLiteral("transport"), QStringLiteral("Transport"), PaletteIcon::fastForward, sync(&buildTransport), {}},
      {QStringLiteral("volume"), QStringLiteral("Volume"), PaletteIcon::volumeUp, sync(&buildVolume), {}},
      matrix,
      {QStringLiteral("tv_mosaic_1plus3"), QStringLiteral("TV Mosaic (1+3)"), PaletteIcon::television,
       sync(&buildTvMosaic1Plus3), {}},
  };
}

ComponentPresetResult buildComponentPresetSync(const QString& presetId, const PresetIdGenerator& ids,
                                               const std::optional<MatrixPresetDialogResult>& matrixRequest) {
  if (presetId == QLatin1String("dpad5")) return buildDpad5(ids);
  if (presetId == QLatin1String("dpad4")) return buildDpad4(ids);
  if (presetId == QLatin1String("numpad12")) return buildNumpad12(ids);
  if (presetId == QLatin1String("numpad10")) return buildNumpad10(ids);
  if (presetId == QLatin1String("transport")) return buildTransport(ids);
  if (presetId == QLatin1String("volume")) return buildVolume(ids);
  if (presetId == QLatin1String("tv_mosaic_1plus3")) return buildTvMosaic1Plus3(ids);
  if (presetId == QLatin1String("matrix"))
    return buildMatrixDropdownGridPreset(matrixRequest.value_or(MatrixPresetDialogResult{}), ids);
  throw ComponentPresetArgumentError(QString::fromLatin1(preset_text::kUnknownPreset).arg(presetId).toStdString());
}

Json buildComponentPresetJson(const QString& presetId, const PresetIdGenerator& ids, const ComponentPresetJsonArgs& a) {
  const ComponentPresetCatalogEntry* entry = nullptr;
  for (const auto& e : componentPresetCatalog())
    if (e.id == presetId) entry = &e;
  if (!entry) throw ComponentPresetArgumentError(QString::fromLatin1(preset_text::kUnknownPreset).arg(presetId).toStdString());
  std::optional<MatrixPresetDialogResult> matrix;
  if (presetId == QLatin1String("matrix")) {
    const qint64 rows = a.rows.value_or(2);
    const qint64 columns = a.columns.value_or(2);
    // Each factor is bounded first so the product cannot overflow.
    if (rows < 1 || columns < 1 || rows > 256 || columns > 256 || rows * columns > 256)
      throw ComponentPresetArgumentError(preset_text::kInvalidMatrix);
    MatrixPresetDialogResult r;
    r.rows = rows;
    r.columns = columns;
    matrix = r;
  }
  ComponentPresetResult built = buildComponentPresetSync(presetId, ids, matrix);
  auto& group = *built.group;
  if (a.options && !a.options->isEmpty()) {
    group.optionsList = std::make_shared<QStringList>(*a.options);
    for (const auto& c : built.components)
      if (auto* d = dynamic_cast<DropdownWithLabelComponent*>(c.get())) d->options = *a.options;
  }
  if (a.sharedCommandId && !a.sharedCommandId->isEmpty()) group.sharedCommandId = *a.sharedCommandId;
  for (const auto& c : built.components) {
    c->x += a.originX;
    c->y += a.originY;
  }
  group.storeOriginalLayouts(built.components);

  Json out = Json::object();
  out["preset_id"] = presetId;
  out["kind"] = entry->kind;
  out["requiresCommandBind"] = entry->requiresCommandBind;
  out["group_id"] = group.id;
  Json ids_ = Json::array();
  Json components = Json::array();
  for (const auto& c : built.components) {
    ids_.push_back(c->id);
    components.push_back(c->toJson());
  }
  out["component_ids"] = std::move(ids_);
  out["components"] = std::move(components);
  out["group"] = group.toJson();
  if (group.sharedCommandId) out["sharedCommandId"] = *group.sharedCommandId;
  return out;
}

}  // namespace brelo::kx7
