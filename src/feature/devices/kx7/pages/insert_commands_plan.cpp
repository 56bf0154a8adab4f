#include "feature/devices/kx7/pages/insert_commands_plan.h"

#include "feature/devices/kx7/commands/command_template_resolver.h"

namespace brelo::kx7 {

namespace it = insert_texts;

namespace {

std::optional<double> insertReadNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<qint64> insertReadCount(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace

QString cellTypeLabel(InsertCommandCellType type) {
  switch (type) {
    case InsertCommandCellType::button:
      return QStringLiteral("Button");
    case InsertCommandCellType::toggle:
      return QStringLiteral("Toggle");
    case InsertCommandCellType::dropdown:
      return QStringLiteral("Dropdown");
    case InsertCommandCellType::dropdownWithLabel:
      return QStringLiteral("Dropdown + label");
  }
  return {};
}

QString commandCountText(qsizetype n) {
  return QString::number(n) + (n == 1 ? QStringLiteral(" command") : QStringLiteral(" commands"));
}

GridShape computeGrid(qsizetype count, const QString& countText, GridAxisMode mode) {
  const qint64 n = insertReadCount(countText).value_or(0);
  if (count < 1 || n < 1) return {};
  const qint64 c = (count + n - 1) / n;
  if (mode == GridAxisMode::fixedColumns) return {c, n};
  // The inserter gets c columns and fills ceil(count / c) rows, which can be
  // fewer than the n asked for; show what it will build.
  return {(count + c - 1) / c, c};
}

QString gridPreviewText(const GridShape& grid, qsizetype count) {
  QString text = QStringLiteral("Grid: %1 \u00d7 %2 (%3 commands)").arg(grid.rows).arg(grid.columns).arg(count);
  const qint64 empty = grid.rows * grid.columns - count;
  if (empty > 0) text += QStringLiteral(" (%1 empty slot%2 at end)").arg(empty).arg(empty == 1 ? "" : "s");
  return text;
}

QString summarizeTypes(const QList<InsertCommandCellType>& types) {
  QStringList parts;
  for (InsertCommandCellType type : {InsertCommandCellType::button, InsertCommandCellType::toggle,
                                     InsertCommandCellType::dropdown, InsertCommandCellType::dropdownWithLabel}) {
    const qsizetype n = types.count(type);
    if (n > 0) parts << QStringLiteral("%1\u00d7 %2").arg(n).arg(cellTypeLabel(type));
  }
  return parts.join(QStringLiteral(", "));
}

bool anyDropdown(const QList<InsertCommandCellType>& types) {
  return types.contains(InsertCommandCellType::dropdown) || types.contains(InsertCommandCellType::dropdownWithLabel);
}

bool anyDropdownWithLabel(const QList<InsertCommandCellType>& types) {
  return types.contains(InsertCommandCellType::dropdownWithLabel);
}

bool homogeneousAllButtons(const QList<InsertCommandCellType>& types) {
  return !types.isEmpty() && types.count(InsertCommandCellType::button) == types.size();
}

QString typesExplanation(const QList<InsertCommandCellType>& types, bool grouped) {
  if (homogeneousAllButtons(types)) return QString::fromUtf8(grouped ? it::kExplainGrouped : it::kExplainUngrouped);
  return QString::fromUtf8(it::kExplainMixed);
}

InsertFieldErrors validateInsertForm(const InsertForm& form) {
  InsertFieldErrors e;
  const auto count = insertReadCount(form.countText);
  if (!count || *count < 1) e.count = QString::fromUtf8(it::kCountError);
  auto positive = [](const QString& text, QString& error) {
    const auto v = insertReadNumber(text);
    if (!v || !(*v > 0)) error = QString::fromUtf8(it::kSizeError);
  };
  auto notNegative = [](const QString& text, QString& error) {
    const auto v = insertReadNumber(text);
    if (!v || !(*v >= 0)) error = QString::fromUtf8(it::kSpacingError);
  };
  positive(form.widthText, e.width);
  positive(form.heightText, e.height);
  notNegative(form.hSpacingText, e.hSpacing);
  notNegative(form.vSpacingText, e.vSpacing);
  return e;
}

InsertAttempt applyInsert(LayoutModel& layout, const InsertForm& form, const QList<LayoutCommandPtr>& commands,
                          const QList<InsertCommandCellType>& types, const std::function<qint64()>& nowMs) {
  InsertAttempt attempt;
  attempt.fieldErrors = validateInsertForm(form);
  if (attempt.fieldErrors.any()) return attempt;
  const OperationPagePtr page = layout.getPageById(form.pageId);
  if (!page) return attempt;
  const GridShape grid = computeGrid(commands.size(), form.countText, form.mode);
  if (grid.rows == 0 || grid.columns == 0) return attempt;

  InsertGridParams params;
  if (anyDropdown(types)) {
    const QStringList options = parsePipeSeparatedValues(form.optionsText);
    if (options.isEmpty()) {
      attempt.message = QString::fromUtf8(it::kNoOptions);
      return attempt;
    }
    const QString initial = form.initialValueText.trimmed();
    if (!initial.isEmpty() && !options.contains(initial)) {
      attempt.message = QString::fromUtf8(it::kBadInitial).arg(initial);
      return attempt;
    }
    params.dropdownOptions = options;
    params.dropdownInitialValue = initial.isEmpty() ? options.first() : initial;
    if (!form.labelsText.trimmed().isEmpty()) params.dropdownDisplayLabels = splitPipeTrimmed(form.labelsText);
  }
  params.pageId = form.pageId;
  params.commands = commands;
  params.columns = grid.columns;
  params.cellWidth = insertReadNumber(form.widthText).value_or(100);
  params.cellHeight = insertReadNumber(form.heightText).value_or(50);
  params.hGap = insertReadNumber(form.hSpacingText).value_or(10);
  params.vGap = insertReadNumber(form.vSpacingText).value_or(10);
  params.originX = 0;
  params.originY = 0;
  params.cellType = types.isEmpty() ? InsertCommandCellType::button : types.first();
  params.cellTypes = types;
  params.groupButtons = form.grouped;
  params.dropdownLabelTemplate = form.topLabelText.trimmed();
  params.labelIndexStartAtOne = form.startAtOne;
  params.sharedVariableId = form.variableId;
  params.bindCommandIds = true;
  params.useGridAxes = true;
  params.applyKitTheme = false;
  params.pressAndHold = false;
  qint64 counter = 0;
  const GridIdSource nextId = [&] { return QStringLiteral("%1_%2").arg(nowMs()).arg(counter++); };
  insertCommandGrid(layout, nextId, params);
  layout.bumpModificationEpoch();
  attempt.inserted = true;
  attempt.pageName = page->name;
  return attempt;
}

}  // namespace brelo::kx7
