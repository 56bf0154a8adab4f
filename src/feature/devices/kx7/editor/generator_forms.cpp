#include "feature/devices/kx7/editor/generator_forms.h"

#include <cmath>

#include "feature/devices/kx7/commands/command_template_resolver.h"

namespace brelo::kx7 {

std::optional<qint64> parseWholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> parseFiniteNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QStringList parseMultilineStates(const QString& text, const QStringList& fallback) {
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines.push_back(trimmed);
  }
  return lines.size() >= 2 ? lines : QStringList(fallback);
}

QString commandEntryLabel(const LayoutCommand& c) {
  QString kind = protocolName(c.protocol).toUpper();
  if (c.protocol == Protocol::http)
    kind = QStringLiteral("HTTP ") + (c.httpMethod ? httpMethodName(*c.httpMethod).toUpper() : QString());
  return QStringLiteral("%1 (%2)").arg(c.name, kind);
}

QString commandTemplateLine(const LayoutCommand& c) {
  return QStringLiteral("Template: ") + c.payloadString.value_or(c.httpAdvancedRequest.value_or(QString()));
}

QString commandTargetLine(const LayoutCommand& c) {
  return QStringLiteral("Target: ") + (c.target ? *c.target : QStringLiteral("Not set"));
}

// ---- cell type ----------------------------------------------------------------

QString RowGridTypeForm::title() const { return QString::fromLatin1(isGrid ? generator_text::kCreateGrid : generator_text::kCreateRow); }

QList<std::pair<GroupChildType, QString>> RowGridTypeForm::entries() {
  return {{GroupChildType::button, QStringLiteral("Button")},
          {GroupChildType::toggleButton, QStringLiteral("Cycle button")},
          {GroupChildType::dropdown, QStringLiteral("Dropdown")},
          {GroupChildType::dropdownWithLabel, QStringLiteral("Dropdown Button")}};
}

QString RowGridTypeForm::hint() const {
  switch (selected) {
    case GroupChildType::button: return QStringLiteral("Configure commands, labels, and layout in the next step.");
    case GroupChildType::toggleButton:
      return QStringLiteral("Configure cyclic states (default A/B) and optional edge command seed in the next step.");
    case GroupChildType::dropdownWithLabel: return QStringLiteral("Configure label template, options, and layout below.");
    case GroupChildType::dropdown: return QStringLiteral("Configure dropdown options and layout below.");
  }
  return {};
}

// ---- button grid ----------------------------------------------------------------

QString AxisSection::firstCellLine() const {
  const qint64 s = parseWholeNumber(startText).value_or(0);
  return QStringLiteral("First cell = %1, second = %2, ...").arg(s).arg(s + 1);
}

ButtonGridForm::ButtonGridForm(QList<LayoutCommandPtr> commands, RowGridCellControlType mode)
    : m_commands(std::move(commands)), m_mode(mode) {}

QString ButtonGridForm::title() const {
  return cycleMode() ? QStringLiteral("Create Toggle Grid") : QStringLiteral("Create Button Grid");
}

QMap<QString, QString> ButtonGridForm::validate() const {
  QMap<QString, QString> errors;
  if (rowAxis.source == ValueSourceType::listValues && rowAxis.listValuesText.trimmed().isEmpty())
    errors.insert(QStringLiteral("rowList"), QString::fromLatin1(generator_text::kEnterPipeValues));
  if (columnAxis.source == ValueSourceType::listValues && columnAxis.listValuesText.trimmed().isEmpty())
    errors.insert(QStringLiteral("columnList"), QString::fromLatin1(generator_text::kEnterPipeValues));
  return errors;
}

IndexMappingPtr ButtonGridForm::buildIndexMapping(const QString& indexName, qint64 startIndex,
                                                  const QString& listValuesText, const QString& placeholderName,
                                                  ValueSourceType sourceType) {
  auto m = std::make_shared<IndexMapping>(placeholderName, indexName, 0, IndexOperationType::direct);
  if (sourceType == ValueSourceType::listValues) {
    m->operationType = IndexOperationType::listLookup;
    m->listValues = listValuesText;
  } else if (startIndex != 0) {
    m->operationType = IndexOperationType::offset;
    m->offset = double(startIndex);
  }
  return m;
}

std::optional<ButtonGridDialogResult> ButtonGridForm::create() {
  m_errors = validate();
  if (!m_errors.isEmpty()) return std::nullopt;
  ButtonGridDialogResult r;
  r.rows = parseWholeNumber(rowsText).value_or(8);
  r.columns = parseWholeNumber(columnsText).value_or(8);
  r.cellWidth = parseFiniteNumber(cellWidthText).value_or(100);
  r.cellHeight = parseFiniteNumber(cellHeightText).value_or(50);
  r.horizontalGap = parseFiniteNumber(horizontalSpacingText).value_or(10);
  r.verticalGap = parseFiniteNumber(verticalSpacingText).value_or(10);
  r.command = selectedCommand;
  r.rowIndexMapping = buildIndexMapping(QStringLiteral("rowIndex"), parseWholeNumber(rowAxis.startText).value_or(0),
                                        rowAxis.listValuesText, rowAxis.placeholderText, rowAxis.source);
  r.colIndexMapping =
      buildIndexMapping(QStringLiteral("colIndex"), parseWholeNumber(columnAxis.startText).value_or(0),
                        columnAxis.listValuesText, columnAxis.placeholderText, columnAxis.source);
  if (linearIndexEnabled)
    r.linearIndexMapping = buildIndexMapping(QStringLiteral("index"), parseWholeNumber(linearStartText).value_or(0),
                                             QString(), linearPlaceholderText, ValueSourceType::indexRange);
  r.labelTemplate = labelTemplateText.trimmed().isEmpty() ? QString::fromLatin1(generator_text::kDefaultGridLabel) : labelTemplateText;
  r.cellControlType = m_mode;
  r.stateLabels = parseMultilineStates(stateLabelsText, {"A", "B", "C"});
  r.stateValues = parseMultilineStates(stateValuesText, {"0", "1", "2"});
  r.seedCycleEdges = seedCycleEdges;
  return r;
}

// ---- button row ------------------------------------------------------------------

ButtonRowForm::ButtonRowForm(QList<LayoutCommandPtr> commands, RowGridCellControlType mode)
    : m_commands(std::move(commands)), m_mode(mode) {}

QString ButtonRowForm::title() const {
  return cycleMode() ? QStringLiteral("Create Toggle Row") : QStringLiteral("Create Button Row");
}

ButtonRowDialogResult ButtonRowForm::create() const {
  ButtonRowDialogResult r;
  r.count = parseWholeNumber(countText).value_or(8);
  r.cellWidth = parseFiniteNumber(cellWidthText).value_or(100);
  r.cellHeight = parseFiniteNumber(cellHeightText).value_or(50);
  r.spacing = parseFiniteNumber(spacingText).value_or(10);
  r.command = selectedCommand;
  r.indexMapping =
      std::make_shared<IndexMapping>(QStringLiteral("index"), QStringLiteral("index"), 0, IndexOperationType::direct);
  r.labelTemplate = cycleMode() ? QStringLiteral("Cycle {{index}}") : QStringLiteral("Button {{index}}");
  r.cellControlType = m_mode;
  r.stateLabels = parseMultilineStates(stateLabelsText, {"A", "B", "C"});
  r.stateValues = parseMultilineStates(stateValuesText, {"0", "1", "2"});
  r.seedCycleEdges = seedCycleEdges;
  return r;
}

// ---- matrix preset ------------------------------------------------------------------

std::optional<QString> MatrixPresetForm::intField(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty()) return QString::fromLatin1(generator_text::kRequired);
  const auto v = parseWholeNumber(s);
  if (!v) return QString::fromLatin1(generator_text::kEnterWholeNumber);
  if (*v < 1 || *v > 32) return QString::fromUtf8(generator_text::kUse1To32);
  return std::nullopt;
}

std::optional<QString> MatrixPresetForm::positiveDouble(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty()) return QString::fromLatin1(generator_text::kRequired);
  const auto v = parseFiniteNumber(s);
  if (!v || *v <= 0) return QString::fromLatin1(generator_text::kEnterNumberAbove0);
  return std::nullopt;
}

std::optional<QString> MatrixPresetForm::nonNegativeDouble(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty()) return QString::fromLatin1(generator_text::kRequired);
  const auto v = parseFiniteNumber(s);
  if (!v || *v < 0) return QString::fromLatin1(generator_text::kEnter0OrGreater);
  return std::nullopt;
}

QMap<QString, QString> MatrixPresetForm::validate() const {
  QMap<QString, QString> errors;
  const auto check = [&](const char* key, const std::optional<QString>& e) {
    if (e) errors.insert(QString::fromLatin1(key), *e);
  };
  check("rows", intField(rowsText));
  check("columns", intField(columnsText));
  check("cellWidth", positiveDouble(cellWidthText));
  check("cellHeight", positiveDouble(cellHeightText));
  check("horizontalGap", nonNegativeDouble(horizontalGapText));
  check("verticalGap", nonNegativeDouble(verticalGapText));
  return errors;
}

std::optional<MatrixPresetDialogResult> MatrixPresetForm::submit() {
  m_errors = validate();
  if (!m_errors.isEmpty()) return std::nullopt;
  MatrixPresetDialogResult r;
  r.rows = *parseWholeNumber(rowsText);
  r.columns = *parseWholeNumber(columnsText);
  r.cellWidth = *parseFiniteNumber(cellWidthText);
  r.cellHeight = *parseFiniteNumber(cellHeightText);
  r.horizontalGap = *parseFiniteNumber(horizontalGapText);
  r.verticalGap = *parseFiniteNumber(verticalGapText);
  r.outputOptionStyle = style;
  const QString templ = labelTemplateText.trimmed();
  r.labelTemplate = templ.isEmpty() ? QString::fromUtf8(generator_text::kDefaultMatrixLabel) : templ;
  return r;
}

// ---- dropdown groups ------------------------------------------------------------------

DropdownGroupForm::DropdownGroupForm(QList<LayoutCommandPtr> commands, bool isGrid, QList<LayoutVariablePtr> variables,
                                     bool withLabel)
    : m_commands(std::move(commands)), m_isGrid(isGrid), m_withLabel(withLabel) {
  for (const auto& v : variables)
    if (v && v->type == VariableType::list) m_listVariables.push_back(v);
  m_cellWidth = withLabel ? 100 : 120;
  m_cellHeight = withLabel ? 50 : 40;
  countText = QString::number(m_count);
  rowsText = QString::number(m_rows);
  columnsText = QString::number(m_columns);
  cellWidthText = QString::number(m_cellWidth, 'f', 1);
  cellHeightText = QString::number(m_cellHeight, 'f', 1);
  hSpacingText = QString::number(m_hSpacing, 'f', 1);
  vSpacingText = QString::number(m_vSpacing, 'f', 1);
  if (withLabel)
    labelTemplateText = QString::fromLatin1(isGrid ? generator_text::kDefaultGridLabel : generator_text::kDefaultDropdownRowLabel);
}

QString DropdownGroupForm::title() const {
  if (m_withLabel) return m_isGrid ? QStringLiteral("Create Dropdown Button Grid") : QStringLiteral("Create Dropdown Button Row");
  return m_isGrid ? QStringLiteral("Create Dropdown Grid") : QStringLiteral("Create Dropdown Row");
}

void DropdownGroupForm::setCountText(const QString& text) {
  countText = text;
  if (auto v = parseWholeNumber(text)) m_count = *v;
}
void DropdownGroupForm::setRowsText(const QString& text) {
  rowsText = text;
  if (auto v = parseWholeNumber(text)) m_rows = *v;
}
void DropdownGroupForm::setColumnsText(const QString& text) {
  columnsText = text;
  if (auto v = parseWholeNumber(text)) m_columns = *v;
}

QMap<QString, QString> DropdownGroupForm::validate() const {
  QMap<QString, QString> errors;
  if (parsePipeSeparatedValues(optionsText).isEmpty())
    errors.insert(QStringLiteral("options"), QString::fromLatin1(generator_text::kEnterAtLeastOneOption));
  if (!m_isGrid) {
    const auto count = parseWholeNumber(countText);
    if (!count || *count < 1) errors.insert(QStringLiteral("count"), QString::fromLatin1(generator_text::kEnterPositiveNumber));
  }
  return errors;
}

bool DropdownGroupForm::save() {
  m_errors = validate();
  if (!m_errors.isEmpty()) return false;
  setCountText(countText);
  setRowsText(rowsText);
  setColumnsText(columnsText);
  if (auto v = parseFiniteNumber(cellWidthText)) m_cellWidth = *v;
  if (auto v = parseFiniteNumber(cellHeightText)) m_cellHeight = *v;
  if (auto v = parseFiniteNumber(hSpacingText)) m_hSpacing = *v;
  if (auto v = parseFiniteNumber(vSpacingText)) m_vSpacing = *v;
  return !parsePipeSeparatedValues(optionsText).isEmpty();
}

namespace {
template <typename R>
void fillCommon(R& r, bool isGrid, qint64 count, qint64 rows, qint64 columns) {
  r.count = isGrid ? rows * columns : count;
  r.rows = isGrid ? rows : 1;
  r.columns = isGrid ? columns : count;
}
std::optional<QStringList> displayLabelsOf(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return splitPipeTrimmed(text);
}
}  // namespace

template <typename R>
void DropdownGroupForm::fillShared(R& r) const {
  fillCommon(r, m_isGrid, m_count, m_rows, m_columns);
  r.optionsList = parsePipeSeparatedValues(optionsText);
  r.displayLabels = displayLabelsOf(displayLabelsText);
  r.command = selectedCommand;
  r.variable = selectedVariable;
  r.cellWidth = m_cellWidth;
  r.cellHeight = m_cellHeight;
  r.horizontalGap = m_hSpacing;
  r.verticalGap = m_vSpacing;
}

std::optional<DropdownGroupDialogResult> DropdownGroupForm::createDropdown() {
  if (!save()) return std::nullopt;
  DropdownGroupDialogResult r;
  fillShared(r);
  return r;
}

std::optional<DropdownWithLabelGroupDialogResult> DropdownGroupForm::createWithLabel() {
  if (!save()) return std::nullopt;
  DropdownWithLabelGroupDialogResult r;
  fillShared(r);
  r.labelTemplate = !labelTemplateText.trimmed().isEmpty()
                        ? labelTemplateText
                        : QString::fromLatin1(m_isGrid ? generator_text::kDefaultGridLabel : generator_text::kDefaultDropdownRowLabel);
  // The row form has no check box: a row always counts from 1.
  r.labelIndexStartsAtOne = m_isGrid ? labelIndexStartsAtOne : true;
  return r;
}

std::optional<RowGridDialogResult> DropdownGroupForm::createRequest() {
  if (m_withLabel) {
    auto r = createWithLabel();
    if (!r) return std::nullopt;
    return RowGridDialogResult::fromDropdownWithLabelResult(*r, m_isGrid);
  }
  auto r = createDropdown();
  if (!r) return std::nullopt;
  return RowGridDialogResult::fromDropdownResult(*r, m_isGrid);
}

}  // namespace brelo::kx7
