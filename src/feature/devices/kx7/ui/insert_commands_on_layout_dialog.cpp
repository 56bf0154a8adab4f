#include "feature/devices/kx7/ui/insert_commands_on_layout_dialog.h"

#include <algorithm>
#include <chrono>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/ui/dialogs/dialog_blocks.h"
#include "feature/devices/kx7/ui/insert_commands_customize_dialog.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx7 {

namespace it = insert_texts;

namespace {

constexpr int kInsertWidth = 520;
constexpr int kInsertMessageMs = 4000;

QLabel* insertErrorLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFont(theme::font(theme::kBodySmall));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  l->hide();
  return l;
}

QWidget* insertField(const char* label, QLineEdit* edit, QLabel* error, const char* help, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* caption = new QLabel(QString::fromUtf8(label), box);
  caption->setFont(theme::font(theme::kLabelMedium));
  col->addWidget(caption);
  col->addWidget(edit);
  if (error) col->addWidget(error);
  if (help) col->addWidget(dialog_blocks::hint(QString::fromUtf8(help)));
  return box;
}

void showInsertError(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

InsertCommandsOnLayoutDialog::InsertCommandsOnLayoutDialog(std::shared_ptr<LayoutModel> layout,
                                                           QList<LayoutCommandPtr> commands,
                                                           QList<InsertCommandCellType> types, QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout)), m_commands(std::move(commands)) {
  setObjectName(QStringLiteral("insertCommandsOnLayoutDialog"));
  setWindowTitle(QString::fromUtf8(it::kTitle));
  m_types = types.size() == m_commands.size() ? types
                                              : QList<InsertCommandCellType>(m_commands.size(), InsertCommandCellType::button);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing + 8, theme::kSpacing);
  auto* title = new QLabel(QString::fromUtf8(it::kTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  outer->addWidget(title);
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(area);
  content->setFixedWidth(kInsertWidth);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(theme::kSpacingSmall);
  col->addWidget(new QLabel(commandCountText(m_commands.size()) + QString::fromUtf8(it::kLibraryOrder), content));
  const bool hasPages = !m_layout->pages->isEmpty();
  if (!hasPages) col->addWidget(new QLabel(QString::fromUtf8(it::kNoPages), content));

  auto* form = new QWidget(content);
  form->setVisible(hasPages);
  auto* f = new QVBoxLayout(form);
  f->setContentsMargins(0, 0, 0, 0);
  f->setSpacing(theme::kSpacingSmall);
  m_page = new QComboBox(form);
  for (qsizetype i = 0; i < m_layout->pages->size(); ++i) {
    const auto& page = m_layout->pages->at(i);
    m_page->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(page->name), page->id);
  }
  auto* pageCaption = new QLabel(QString::fromUtf8(it::kTargetPage), form);
  f->addWidget(pageCaption);
  f->addWidget(m_page);
  f->addWidget(dialog_blocks::heading(QString::fromUtf8(it::kGridShape)));
  auto* modes = new QHBoxLayout;
  modes->setSpacing(0);
  m_fixedColumns = new QPushButton(QString::fromUtf8(it::kFixedColumns), form);
  m_fixedRows = new QPushButton(QString::fromUtf8(it::kFixedRows), form);
  // One switch of two segments.
  for (QPushButton* b : {m_fixedColumns, m_fixedRows}) {
    b->setCheckable(true);
    b->setProperty("chip", true);
  }
  m_fixedColumns->setProperty("segment", QStringLiteral("first"));
  m_fixedRows->setProperty("segment", QStringLiteral("last"));
  m_fixedColumns->setChecked(true);
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->setExclusive(true);
  modeGroup->addButton(m_fixedColumns);
  modeGroup->addButton(m_fixedRows);
  modes->addWidget(m_fixedColumns);
  modes->addWidget(m_fixedRows);
  modes->addStretch();
  f->addLayout(modes);
  m_count = new QLineEdit(QString::number(m_commands.size()), form);
  m_countError = insertErrorLabel(form);
  auto* countBox = new QWidget(form);
  auto* countCol = new QVBoxLayout(countBox);
  countCol->setContentsMargins(0, 0, 0, 0);
  countCol->setSpacing(2);
  m_countLabel = new QLabel(countBox);
  countCol->addWidget(m_countLabel);
  countCol->addWidget(m_count);
  countCol->addWidget(m_countError);
  countCol->addWidget(dialog_blocks::hint(QString::fromUtf8(it::kCountHelp)));
  f->addWidget(countBox);
  m_preview = new QLabel(form);
  m_preview->setObjectName(QStringLiteral("gridPreview"));
  f->addWidget(m_preview);

  f->addWidget(dialog_blocks::heading(QString::fromUtf8(it::kCellSize)));
  m_width = new QLineEdit(QStringLiteral("100"), form);
  m_height = new QLineEdit(QStringLiteral("50"), form);
  m_hSpacing = new QLineEdit(QStringLiteral("10"), form);
  m_vSpacing = new QLineEdit(QStringLiteral("10"), form);
  m_widthError = insertErrorLabel(form);
  m_heightError = insertErrorLabel(form);
  m_hSpacingError = insertErrorLabel(form);
  m_vSpacingError = insertErrorLabel(form);
  auto* grid = new QGridLayout;
  // Top-aligned: a message under one field of a pair must not move the other.
  grid->addWidget(insertField(it::kWidth, m_width, m_widthError, nullptr, form), 0, 0, Qt::AlignTop);
  grid->addWidget(insertField(it::kHeight, m_height, m_heightError, nullptr, form), 0, 1, Qt::AlignTop);
  grid->addWidget(insertField(it::kHSpacing, m_hSpacing, m_hSpacingError, nullptr, form), 1, 0, Qt::AlignTop);
  grid->addWidget(insertField(it::kVSpacing, m_vSpacing, m_vSpacingError, nullptr, form), 1, 1, Qt::AlignTop);
  f->addLayout(grid);

  f->addWidget(dialog_blocks::heading(QString::fromUtf8(it::kControlTypes)));
  m_summary = new QLabel(form);
  f->addWidget(m_summary);
  m_editTypes = new QPushButton(QString::fromUtf8(it::kEditPerCommand), form);
  m_editTypes->setFlat(true);
  f->addWidget(m_editTypes, 0, Qt::AlignLeft);
  m_explain = dialog_blocks::hint(QString());
  f->addWidget(m_explain);

  m_dropdownBlock = new QWidget(form);
  auto* d = new QVBoxLayout(m_dropdownBlock);
  d->setContentsMargins(0, 0, 0, 0);
  d->addWidget(dialog_blocks::heading(QString::fromUtf8(it::kDropdownHeading)));
  m_options = new QLineEdit(QString::fromUtf8(it::kDefaultOptions), m_dropdownBlock);
  d->addWidget(insertField(it::kOptions, m_options, nullptr, it::kOptionsHelp, m_dropdownBlock));
  m_labels = new QLineEdit(m_dropdownBlock);
  d->addWidget(insertField(it::kMenuLabels, m_labels, nullptr, it::kMenuLabelsHelp, m_dropdownBlock));
  m_labelBlock = new QWidget(m_dropdownBlock);
  auto* lb = new QVBoxLayout(m_labelBlock);
  lb->setContentsMargins(0, 0, 0, 0);
  m_topLabel = new QLineEdit(QString::fromUtf8(it::kDefaultTopLabel), m_labelBlock);
  lb->addWidget(insertField(it::kTopLabel, m_topLabel, nullptr, it::kTopLabelHelp, m_labelBlock));
  m_startAtOne = new ToggleSwitch(m_labelBlock);
  lb->addWidget(dialog_blocks::switchRow(m_startAtOne, QString::fromUtf8(it::kStartAtOne),
                                         QString::fromUtf8(it::kStartAtOneSub)));
  d->addWidget(m_labelBlock);
  m_variable = new QComboBox(m_dropdownBlock);
  m_variable->addItem(QString::fromUtf8(it::kSeparateVariable), QVariant());
  QList<std::shared_ptr<LayoutVariable>> vars = *m_layout->variables;
  std::stable_sort(vars.begin(), vars.end(), [](const auto& a, const auto& b) { return a->name.toLower() < b->name.toLower(); });
  for (const auto& v : vars) m_variable->addItem(QStringLiteral("%1 (%2)").arg(v->name, variableTypeName(v->type)), v->id);
  auto* varCaption = new QLabel(QString::fromUtf8(it::kVariableBinding), m_dropdownBlock);
  d->addWidget(varCaption);
  d->addWidget(m_variable);
  m_initial = new QLineEdit(m_dropdownBlock);
  m_initial->setPlaceholderText(QString::fromUtf8(it::kInitialValueHint));
  d->addWidget(insertField(it::kInitialValue, m_initial, nullptr, nullptr, m_dropdownBlock));
  f->addWidget(m_dropdownBlock);

  m_groupedBlock = new QWidget(form);
  auto* g = new QVBoxLayout(m_groupedBlock);
  g->setContentsMargins(0, 0, 0, 0);
  m_grouped = new ToggleSwitch(m_groupedBlock);
  m_grouped->setChecked(true);
  g->addWidget(dialog_blocks::switchRow(m_grouped, QString::fromUtf8(it::kGrouped), QString::fromUtf8(it::kGroupedSub)));
  f->addWidget(m_groupedBlock);
  col->addWidget(form);
  m_message = insertErrorLabel(content);
  m_message->setObjectName(QStringLiteral("insertMessage"));
  m_message->setWordWrap(true);
  col->addWidget(m_message);
  col->addStretch();
  area->setWidget(content);
  area->setMinimumWidth(kInsertWidth + 20);
  area->setMinimumHeight(520);
  outer->addWidget(area, 1);

  m_cancel = new QPushButton(QString::fromUtf8(it::kCancel), this);
  m_insert = new QPushButton(QString::fromUtf8(it::kInsert), this);
  m_insert->setEnabled(hasPages);
  addDialogButtonRow(outer, m_cancel, m_insert);

  for (QLineEdit* e : {m_count, m_width, m_height, m_hSpacing, m_vSpacing})
    connect(e, &QLineEdit::textChanged, this, &InsertCommandsOnLayoutDialog::refresh);
  connect(m_fixedColumns, &QPushButton::toggled, this, &InsertCommandsOnLayoutDialog::refresh);
  connect(m_grouped, &QCheckBox::toggled, this, &InsertCommandsOnLayoutDialog::refresh);
  connect(m_editTypes, &QPushButton::clicked, this,
          [this] { startDetached(openCustomizeTypes(), QStringLiteral("edit control types")); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_insert, &QPushButton::clicked, this, &InsertCommandsOnLayoutDialog::applyInsertNow);
  refresh();
}

InsertForm InsertCommandsOnLayoutDialog::form() const {
  InsertForm form;
  form.pageId = m_page->currentData().toString();
  form.mode = m_fixedRows->isChecked() ? GridAxisMode::fixedRows : GridAxisMode::fixedColumns;
  form.countText = m_count->text();
  form.widthText = m_width->text();
  form.heightText = m_height->text();
  form.hSpacingText = m_hSpacing->text();
  form.vSpacingText = m_vSpacing->text();
  form.optionsText = m_options->text();
  form.labelsText = m_labels->text();
  form.initialValueText = m_initial->text();
  form.topLabelText = m_topLabel->text();
  form.grouped = m_grouped->isChecked();
  form.startAtOne = m_startAtOne->isChecked();
  const QVariant var = m_variable->currentData();
  if (var.isValid()) form.variableId = var.toString();
  return form;
}

void InsertCommandsOnLayoutDialog::refresh() {
  const bool columns = !m_fixedRows->isChecked();
  m_countLabel->setText(QString::fromUtf8(columns ? it::kColumnCount : it::kRowCount));
  const GridShape grid = computeGrid(m_commands.size(), m_count->text(), columns ? GridAxisMode::fixedColumns
                                                                                  : GridAxisMode::fixedRows);
  m_preview->setText(gridPreviewText(grid, m_commands.size()));
  m_summary->setText(summarizeTypes(m_types));
  m_explain->setText(typesExplanation(m_types, m_grouped->isChecked()));
  m_dropdownBlock->setVisible(anyDropdown(m_types));
  m_labelBlock->setVisible(anyDropdownWithLabel(m_types));
  m_groupedBlock->setVisible(homogeneousAllButtons(m_types));
}

void InsertCommandsOnLayoutDialog::applyTypeMap(const QHash<QString, InsertCommandCellType>& map) {
  for (qsizetype i = 0; i < m_commands.size(); ++i) {
    const auto found = map.constFind(m_commands[i]->id);
    if (found != map.constEnd()) m_types[i] = *found;
  }
  refresh();
}

QCoro::Task<void> InsertCommandsOnLayoutDialog::openCustomizeTypes() {
  QList<InsertCommandsCustomizeRow> rows;
  for (qsizetype i = 0; i < m_commands.size(); ++i) rows.push_back({m_commands[i]->id, m_commands[i]->name, m_types[i]});
  QPointer<InsertCommandsOnLayoutDialog> self(this);
  const auto map = co_await InsertCommandsCustomizeDialog::show(this, rows);
  if (!self || !map) co_return;
  applyTypeMap(*map);
}

void InsertCommandsOnLayoutDialog::applyInsertNow() {
  showInsertError(m_message, {});
  const InsertForm f = form();
  InsertAttempt attempt;
  try {
    attempt = applyInsert(*m_layout, f, m_commands, m_types, [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    });
  } catch (const std::exception& e) {
    attempt.message = QString::fromUtf8(e.what());
  }
  showInsertError(m_countError, attempt.fieldErrors.count);
  showInsertError(m_widthError, attempt.fieldErrors.width);
  showInsertError(m_heightError, attempt.fieldErrors.height);
  showInsertError(m_hSpacingError, attempt.fieldErrors.hSpacing);
  showInsertError(m_vSpacingError, attempt.fieldErrors.vSpacing);
  if (!attempt.message.isEmpty()) {
    // Shown in the dialog: the page's bar sits under it.
    showInsertError(m_message, attempt.message);
    QPointer<QLabel> label(m_message);
    preciseSingleShot(std::chrono::milliseconds(kInsertMessageMs), m_message, [label] {
      if (label) label->hide();
    });
  }
  if (!attempt.inserted) return;
  m_outcome = InsertCommandsOnLayoutOutcome{m_commands.size(), attempt.pageName};
  accept();
}

QCoro::Task<std::optional<InsertCommandsOnLayoutOutcome>> InsertCommandsOnLayoutDialog::show(
    QPointer<QWidget> parent, QList<LayoutCommandPtr> commands, QList<InsertCommandCellType> types,
    std::shared_ptr<LayoutModel> layout) {
  auto* dialog = new InsertCommandsOnLayoutDialog(layout, commands, types, parent.data());
  co_return co_await runDialog(dialog, [](InsertCommandsOnLayoutDialog* d) { return d->outcome(); });
}

}  // namespace brelo::kx7
