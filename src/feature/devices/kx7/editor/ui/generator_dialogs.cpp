#include "feature/devices/kx7/editor/ui/generator_dialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "widgets/dialog_button_row.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {

constexpr int kMultilineMaxLines = 8;

// The orange of the "no commands" notice.
const QColor kNoticeOrange = theme::kOrange;
// The command preview's box: black at 26 % over the dialog.
const QColor kCommandBoxFill{0x00, 0x00, 0x00, 0x42};
constexpr int kCommandBoxInset = 12;

void setTextColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

QString elided(const QString& text, int width, const QFont& font) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

// `text` wrapped into at most `maxLines` lines of `width` (its line breaks
// kept), the last one cut with an ellipsis when more would follow.
QString elidedLines(const QString& text, int width, const QFont& font, int maxLines) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
  }
  if (lines.size() > maxLines) {
    QStringList restLines = lines.mid(maxLines - 1);
    restLines.removeAll(QString());
    const QString rest = restLines.join(QLatin1Char(' '));
    lines = lines.mid(0, maxLines - 1);
    // The ellipsis shows even when the rest would fit on the line.
    lines.push_back(elided(rest + QStringLiteral("\u2026"), width, font));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// ---- frame ------------------------------------------------------------------------

GeneratorDialogFrame::GeneratorDialogFrame(const QString& title, int width, const QString& confirmText, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setFont(theme::font(theme::kTitleLarge, true));
  // A long title takes a second line rather than widening the dialog.
  titleLabel->setWordWrap(true);
  outer->addWidget(titleLabel);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll);
  content->setFixedWidth(width);
  m_contentWidth = width;
  m_column = new QVBoxLayout(content);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(theme::kSpacingSmall);
  scroll->setWidget(content);
  // The form's width and room for the theme's 8-pixel scroll bar beside it:
  // no more, so the dialog fits a window little wider than the form.
  scroll->setMinimumWidth(width + theme::kSpacing);
  outer->addWidget(scroll, 1);
  m_cancel = new QPushButton(QString::fromLatin1(generator_text::kCancel), this);
  m_confirm = new QPushButton(confirmText, this);
  m_confirm->setDefault(true);
  addDialogButtonRow(outer, m_cancel, m_confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString GeneratorDialogFrame::errorText(const QString& key) const {
  QLabel* l = m_errors.value(key);
  return l && !l->isHidden() ? l->text() : QString();
}

QLabel* GeneratorDialogFrame::heading(const QString& text, QWidget* into) {
  auto* l = new QLabel(text, into ? into : this);
  l->setFont(theme::font(theme::kTitleSmall, true));
  l->setWordWrap(true);
  if (!into) m_column->addWidget(l);
  return l;
}

QLabel* GeneratorDialogFrame::greyLine(const QString& text, QWidget* into) {
  auto* l = new QLabel(text, into ? into : this);
  l->setFont(theme::font(theme::kBodySmall));
  l->setWordWrap(true);
  setTextColour(l, theme::kHintText);
  if (!into) m_column->addWidget(l);
  return l;
}

QLineEdit* GeneratorDialogFrame::addField(const QString& key, const QString& label, const QString& help,
                                          const QString& text, QWidget* into, QVBoxLayout* layout,
                                          theme::FieldStyle style) {
  QWidget* parent = into ? into : this;
  QVBoxLayout* target = layout ? layout : m_column;
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(key);
  edit->setAccessibleName(label);
  // The application's outlined field, its label floating on the outline;
  // fields under their own heading carry no label of their own.
  FieldFrame* frame = styledField(style, label, edit, parent);
  m_frames.insert(key, frame);
  target->addWidget(frame);
  if (!help.isEmpty()) target->addWidget(greyLine(help, parent));
  auto* error = new QLabel(parent);
  error->setFont(theme::font(theme::kBodySmall));
  setTextColour(error, theme::colorScheme().error);
  error->hide();
  target->addWidget(error);
  m_fields.insert(key, edit);
  m_errors.insert(key, error);
  return edit;
}

QWidget* GeneratorDialogFrame::fieldBox(const QString& key, const QString& label, const QString& help,
                                        const QString& text, theme::FieldStyle style) {
  auto* box = new QWidget(this);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  addField(key, label, help, text, box, v, style);
  return box;
}

QWidget* GeneratorDialogFrame::pair(QWidget* left, QWidget* right) {
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(left, 1);
  h->addWidget(right, 1);
  m_column->addWidget(row);
  return row;
}

QPlainTextEdit* GeneratorDialogFrame::addMultiline(const QString& key, const QString& label, const QString& text,
                                                   int lines) {
  auto* edit = new QPlainTextEdit(text, this);
  edit->setObjectName(key);
  edit->setAccessibleName(label);
  // Two to eight lines show: the field grows with its text up to eight.
  const int line = QFontMetrics(edit->font()).lineSpacing();
  const auto fit = [edit, line, lines] {
    const int shown = std::clamp(int(edit->document()->blockCount()), lines, kMultilineMaxLines);
    edit->setFixedHeight(line * shown + 4);
  };
  fit();
  connect(edit, &QPlainTextEdit::textChanged, edit, fit);
  m_column->addWidget(styledField(theme::FieldStyle::outlined, label, edit, this));
  m_multiline.insert(key, edit);
  return edit;
}

QComboBox* GeneratorDialogFrame::addCombo(const QString& key, const QString& label, const QString& help) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(key);
  combo->setAccessibleName(label);
  m_column->addWidget(styledField(theme::FieldStyle::outlined, label, combo, this));
  if (!help.isEmpty()) greyLine(help);
  m_combos.insert(key, combo);
  return combo;
}

QCheckBox* GeneratorDialogFrame::addCheck(const QString& key, const QString& label, const QString& subtitle) {
  auto* box = new QCheckBox(label, this);
  box->setObjectName(key);
  m_column->addWidget(box);
  if (!subtitle.isEmpty()) greyLine(subtitle);
  m_checks.insert(key, box);
  return box;
}

void GeneratorDialogFrame::showErrors(const QMap<QString, QString>& errors) {
  for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
    const QString message = errors.value(it.key());
    it.value()->setText(message);
    it.value()->setVisible(!message.isEmpty());
    if (FieldFrame* frame = m_frames.value(it.key())) frame->setError(!message.isEmpty());
  }
}

void GeneratorDialogFrame::addCommandPicker(const QList<LayoutCommandPtr>& commands, const QString& help,
                                            const QString& noCommands, LayoutCommandPtr* target) {
  if (commands.isEmpty()) {
    // A warning icon before the notice, both orange.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(glyphIconLabel(kIconWarningAmber, kNoticeOrange, 18, this), 0, Qt::AlignTop);
    auto* notice = new QLabel(noCommands, this);
    notice->setWordWrap(true);
    notice->setFont(theme::font(theme::kBodySmall));
    setTextColour(notice, kNoticeOrange);
    row->addWidget(notice, 1);
    column()->addLayout(row);
    return;
  }
  QComboBox* combo = addCombo(QStringLiteral("command"), QStringLiteral("Select Command"), help);
  combo->addItem(QString::fromLatin1(generator_text::kNone));
  for (const auto& c : commands) combo->addItem(elided(commandEntryLabel(*c), 520, combo->font()));
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("commandBox"));
  box->setAttribute(Qt::WA_StyledBackground);
  // A dark box sunk into the dialog's surface.
  box->setStyleSheet(QStringLiteral("#commandBox { background: %1; border-radius: 6px; }")
                         .arg(kCommandBoxFill.name(QColor::HexArgb)));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(kCommandBoxInset, 8, kCommandBoxInset, 8);
  auto* templ = new QLabel(box);
  templ->setFont(QFont(QStringLiteral("monospace"), theme::kBodySmall));
  templ->setWordWrap(false);  // elidedLines breaks the lines itself
  auto* targetLine = new QLabel(box);
  targetLine->setFont(theme::font(theme::kBodySmall));
  v->addWidget(templ);
  v->addWidget(targetLine);
  box->hide();
  column()->addWidget(box);
  connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [=, this](int index) {
    *target = index >= 1 && index <= commands.size() ? commands[index - 1] : nullptr;
    box->setVisible(*target != nullptr);
    if (*target) {
      // The box's own margins on both sides.
      templ->setText(elidedLines(commandTemplateLine(**target), m_contentWidth - 2 * kCommandBoxInset, templ->font(), 2));
      targetLine->setText(commandTargetLine(**target));
    }
  });
}

// ---- button grid --------------------------------------------------------------------

ButtonGridDialog::ButtonGridDialog(QList<LayoutCommandPtr> commands, RowGridCellControlType mode, QWidget* parent)
    : GeneratorDialogFrame(ButtonGridForm(commands, mode).title(), 600, QString::fromLatin1(generator_text::kCreate), parent),
      m_form(std::move(commands), mode) {
  const bool cycle = m_form.cycleMode();
  heading(cycle ? QStringLiteral("Cycle button") : QStringLiteral("Standard button"));
  greyLine(cycle ? QStringLiteral("Each cell cycles through states (A/B, …). Command is optional.")
                 : QStringLiteral("Each cell is a normal button. Command is optional—you can assign one later in the "
                                  "group property panel."));
  heading(QStringLiteral("Command"));
  greyLine(cycle ? QStringLiteral("Optional seed command for cycle edges.")
                 : QStringLiteral("Optional command template for each cell."));
  addCommandPicker(m_form.commands(),
                   QStringLiteral("Optional: ") + (cycle ? QStringLiteral("seed command for all cycle edges")
                                                         : QStringLiteral("command template for each cell")),
                   QStringLiteral("No commands available. You can still create the grid and assign commands later in "
                                  "the property panel."),
                   &m_form.selectedCommand);
  if (cycle) {
    heading(QStringLiteral("Toggle States"));
    addMultiline(QStringLiteral("stateLabels"), QStringLiteral("State labels (one per line)"), m_form.stateLabelsText, 2);
    addMultiline(QStringLiteral("stateValues"), QStringLiteral("State values (one per line)"), m_form.stateValuesText, 2);
    QCheckBox* seed = addCheck(QStringLiteral("seed"), QStringLiteral("Seed all cycle edges with selected command"),
                               QStringLiteral("When off, edge commands start as None"));
    seed->setChecked(m_form.seedCycleEdges);
    connect(seed, &QCheckBox::toggled, this, [this](bool on) { m_form.seedCycleEdges = on; });
  }
  heading(QStringLiteral("Dimensions"));
  pair(fieldBox(QStringLiteral("rows"), QStringLiteral("Rows"), QStringLiteral("Number of rows"), m_form.rowsText),
       fieldBox(QStringLiteral("columns"), QStringLiteral("Columns"), QStringLiteral("Number of columns"),
                m_form.columnsText));
  heading(QStringLiteral("Cell Layout"));
  pair(fieldBox(QStringLiteral("cellWidth"), QStringLiteral("Cell Width"), {}, m_form.cellWidthText),
       fieldBox(QStringLiteral("cellHeight"), QStringLiteral("Cell Height"), {}, m_form.cellHeightText));
  pair(fieldBox(QStringLiteral("hSpacing"), QStringLiteral("Horizontal Spacing"), {}, m_form.horizontalSpacingText),
       fieldBox(QStringLiteral("vSpacing"), QStringLiteral("Vertical Spacing"), {}, m_form.verticalSpacingText));
  if (!cycle) {
    heading(QStringLiteral("Button Label"));
    addField(QStringLiteral("labelTemplate"), QStringLiteral("Label template"),
             QStringLiteral("Tokens: {{rowIndex}}, {{colIndex}}, {{index}} (linear 0,1,2…). Empty uses "
                            "R{{rowIndex}} C{{colIndex}}."),
             m_form.labelTemplateText);
    QCheckBox* linear = addCheck(QStringLiteral("linear"), QStringLiteral("Enable Linear Index"),
                                 QStringLiteral("Adds {{index}} (0, 1, 2, ...) across all cells, left-to-right, "
                                                "top-to-bottom"));
    linear->setFont(theme::font(theme::kBodyMedium, true));
    QWidget* linearRow = pair(fieldBox(QStringLiteral("linearPlaceholder"), QStringLiteral("Placeholder Name"),
                                       QStringLiteral("Name in template (default: index)"), m_form.linearPlaceholderText),
                              fieldBox(QStringLiteral("linearStart"), QStringLiteral("Start Value"),
                                       QStringLiteral("0 for 0-based, 1 for 1-based"), m_form.linearStartText));
    linearRow->hide();
    connect(linear, &QCheckBox::toggled, this, [this, linearRow](bool on) {
      m_form.linearIndexEnabled = on;
      linearRow->setVisible(on);
    });
    heading(QStringLiteral("Row (Y) Axis Value Source"));
    addAxis(&m_form.rowAxis, QStringLiteral("row"), &m_rowFirst);
    heading(QStringLiteral("Column (X) Axis Value Source"));
    addAxis(&m_form.columnAxis, QStringLiteral("column"), &m_colFirst);
  }
  column()->addStretch(1);

  const auto bind = [this](const char* key, QString* target) {
    if (QLineEdit* e = field(QString::fromLatin1(key)))
      connect(e, &QLineEdit::textChanged, this, [target](const QString& text) { *target = text; });
  };
  bind("rows", &m_form.rowsText);
  bind("columns", &m_form.columnsText);
  bind("cellWidth", &m_form.cellWidthText);
  bind("cellHeight", &m_form.cellHeightText);
  bind("hSpacing", &m_form.horizontalSpacingText);
  bind("vSpacing", &m_form.verticalSpacingText);
  bind("labelTemplate", &m_form.labelTemplateText);
  bind("linearPlaceholder", &m_form.linearPlaceholderText);
  bind("linearStart", &m_form.linearStartText);
  for (const char* key : {"stateLabels", "stateValues"})
    if (QPlainTextEdit* e = multiline(QString::fromLatin1(key))) {
      QString* target = QByteArray(key) == "stateLabels" ? &m_form.stateLabelsText : &m_form.stateValuesText;
      connect(e, &QPlainTextEdit::textChanged, this, [e, target] { *target = e->toPlainText(); });
    }
  connect(confirmButton(), &QPushButton::clicked, this, &ButtonGridDialog::onCreate);
}

void ButtonGridDialog::addAxis(AxisSection* axis, const QString& prefix, QLabel** firstLine) {
  addField(prefix + QStringLiteral("Placeholder"), QStringLiteral("Placeholder Name"),
           QStringLiteral("Name used in template (e.g., rowIndex, colIndex)"), axis->placeholderText);
  connect(field(prefix + QStringLiteral("Placeholder")), &QLineEdit::textChanged, this,
          [axis](const QString& text) { axis->placeholderText = text; });
  QComboBox* source = addCombo(prefix + QStringLiteral("Source"), QStringLiteral("Value Source Type"),
                               QStringLiteral("How to generate values for this axis"));
  source->addItem(QStringLiteral("Index Range (0, 1, 2, ...)"));
  source->addItem(QStringLiteral("List Values (pipe-separated)"));
  QWidget* range = pair(fieldBox(prefix + QStringLiteral("Start"), QStringLiteral("Start Index"),
                                 QStringLiteral("First value (e.g., 0 or 1)"), axis->startText),
                        fieldBox(prefix + QStringLiteral("End"), QStringLiteral("End Index (optional)"),
                                 QStringLiteral("Last value (for validation)"), axis->endText));
  *firstLine = greyLine(axis->firstCellLine());
  QLabel* first = *firstLine;
  auto* listBox = new QWidget(this);
  auto* lv = new QVBoxLayout(listBox);
  lv->setContentsMargins(0, 0, 0, 0);
  addField(prefix + QStringLiteral("List"), QStringLiteral("Values (pipe-separated)"),
           QStringLiteral("e.g., HDMI1|HDMI2|DP1|VGA"), axis->listValuesText, listBox, lv);
  QLabel* preview = greyLine(QString(), listBox);
  lv->addWidget(preview);
  preview->hide();
  column()->addWidget(listBox);
  listBox->hide();
  connect(field(prefix + QStringLiteral("Start")), &QLineEdit::textChanged, this, [axis, first](const QString& text) {
    axis->startText = text;
    first->setText(axis->firstCellLine());
  });
  connect(field(prefix + QStringLiteral("End")), &QLineEdit::textChanged, this,
          [axis](const QString& text) { axis->endText = text; });
  connect(field(prefix + QStringLiteral("List")), &QLineEdit::textChanged, this, [axis, preview](const QString& text) {
    axis->listValuesText = text;
    preview->setText(previewPipeSeparatedHead(text));
    preview->setVisible(!text.isEmpty());
  });
  connect(source, qOverload<int>(&QComboBox::currentIndexChanged), this, [axis, range, first, listBox](int index) {
    axis->source = index == 1 ? ValueSourceType::listValues : ValueSourceType::indexRange;
    const bool list = axis->source == ValueSourceType::listValues;
    range->setVisible(!list);
    first->setVisible(!list);
    listBox->setVisible(list);
  });
}

void ButtonGridDialog::onCreate() {
  m_result = m_form.create();
  showErrors(m_form.errors());
  if (m_result) accept();
}

QCoro::Task<std::optional<ButtonGridDialogResult>> ButtonGridDialog::show(QWidget* parent,
                                                                          QList<LayoutCommandPtr> commands,
                                                                          RowGridCellControlType mode) {
  auto* dialog = new ButtonGridDialog(std::move(commands), mode, parent);
  co_return co_await runDialog(dialog, [](ButtonGridDialog* d) { return d->result(); });
}

// ---- button row -----------------------------------------------------------------------

ButtonRowDialog::ButtonRowDialog(QList<LayoutCommandPtr> commands, RowGridCellControlType mode, QWidget* parent)
    : GeneratorDialogFrame(ButtonRowForm(commands, mode).title(), 500, QString::fromLatin1(generator_text::kCreate), parent),
      m_form(std::move(commands), mode) {
  const bool cycle = m_form.cycleMode();
  heading(cycle ? QStringLiteral("Cycle button") : QStringLiteral("Standard button"));
  greyLine(cycle ? QStringLiteral("Each cell cycles through states (A/B, …). Add more state lines below. Command is "
                                  "optional.")
                 : QStringLiteral("Each cell is a normal button. Command is optional—you can assign one later in the "
                                  "group property panel."));
  heading(QStringLiteral("Command"));
  greyLine(cycle ? QStringLiteral("Optional seed command for cycle edges.")
                 : QStringLiteral("Optional command to execute for each button."));
  addCommandPicker(m_form.commands(),
                   QStringLiteral("Optional: ") + (cycle ? QStringLiteral("seed command for all cycle edges")
                                                         : QStringLiteral("command to execute for each button")),
                   QStringLiteral("No commands available. You can still create the row and assign commands later in "
                                  "the property panel."),
                   &m_form.selectedCommand);
  if (cycle) {
    heading(QStringLiteral("Toggle States"));
    QPlainTextEdit* labels =
        addMultiline(QStringLiteral("stateLabels"), QStringLiteral("State labels (one per line)"), m_form.stateLabelsText, 2);
    QPlainTextEdit* values =
        addMultiline(QStringLiteral("stateValues"), QStringLiteral("State values (one per line)"), m_form.stateValuesText, 2);
    connect(labels, &QPlainTextEdit::textChanged, this, [this, labels] { m_form.stateLabelsText = labels->toPlainText(); });
    connect(values, &QPlainTextEdit::textChanged, this, [this, values] { m_form.stateValuesText = values->toPlainText(); });
    QCheckBox* seed = addCheck(QStringLiteral("seed"), QStringLiteral("Seed all cycle edges with selected command"),
                               QStringLiteral("When off, edge commands start as None"));
    seed->setChecked(m_form.seedCycleEdges);
    connect(seed, &QCheckBox::toggled, this, [this](bool on) { m_form.seedCycleEdges = on; });
  }
  heading(QStringLiteral("Cell Layout"));
  addField(QStringLiteral("count"), QStringLiteral("Number of Cells"), QStringLiteral("How many controls in the row"),
           m_form.countText);
  pair(fieldBox(QStringLiteral("cellWidth"), QStringLiteral("Cell Width"), {}, m_form.cellWidthText),
       fieldBox(QStringLiteral("cellHeight"), QStringLiteral("Cell Height"), {}, m_form.cellHeightText));
  addField(QStringLiteral("spacing"), QStringLiteral("Spacing Between Buttons"), {}, m_form.spacingText);
  column()->addStretch(1);
  const auto bind = [this](const char* key, QString* target) {
    connect(field(QString::fromLatin1(key)), &QLineEdit::textChanged, this,
            [target](const QString& text) { *target = text; });
  };
  bind("count", &m_form.countText);
  bind("cellWidth", &m_form.cellWidthText);
  bind("cellHeight", &m_form.cellHeightText);
  bind("spacing", &m_form.spacingText);
  connect(confirmButton(), &QPushButton::clicked, this, [this] {
    m_result = m_form.create();
    accept();
  });
}

QCoro::Task<std::optional<ButtonRowDialogResult>> ButtonRowDialog::show(QWidget* parent, QList<LayoutCommandPtr> commands,
                                                                        RowGridCellControlType mode) {
  auto* dialog = new ButtonRowDialog(std::move(commands), mode, parent);
  co_return co_await runDialog(dialog, [](ButtonRowDialog* d) { return d->result(); });
}

// ---- matrix preset ----------------------------------------------------------------------

MatrixPresetDialog::MatrixPresetDialog(QWidget* parent)
    : GeneratorDialogFrame(QStringLiteral("Matrix preset (dropdown buttons)"), 420, QString::fromLatin1(generator_text::kInsert),
                           parent) {
  greyLine(QStringLiteral("Creates a grid of dropdown-with-label controls sharing the same option list (for "
                          "{{selectedValue}} in commands). Wire command and variables on the group afterward."));
  // Rows and columns in the dense form of the outline.
  pair(fieldBox(QStringLiteral("rows"), QStringLiteral("Rows"), {}, m_form.rowsText, theme::FieldStyle::outlinedDense),
       fieldBox(QStringLiteral("columns"), QStringLiteral("Columns"), {}, m_form.columnsText,
                theme::FieldStyle::outlinedDense));
  pair(fieldBox(QStringLiteral("cellWidth"), QStringLiteral("Cell width"), {}, m_form.cellWidthText),
       fieldBox(QStringLiteral("cellHeight"), QStringLiteral("Cell height"), {}, m_form.cellHeightText));
  pair(fieldBox(QStringLiteral("horizontalGap"), QStringLiteral("Horizontal gap"), {}, m_form.horizontalGapText),
       fieldBox(QStringLiteral("verticalGap"), QStringLiteral("Vertical gap"), {}, m_form.verticalGapText));
  heading(QStringLiteral("Dropdown values (shared by all cells)"));
  auto* chips = new QWidget(this);
  QSizePolicy chipsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  chipsPolicy.setHeightForWidth(true);
  chips->setSizePolicy(chipsPolicy);
  auto* flow = new ChipFlowLayout(chips);
  flow->setContentsMargins(0, 0, 0, 0);
  const QList<MatrixOutputOptionStyle> styles{MatrixOutputOptionStyle::zeroToSeven, MatrixOutputOptionStyle::oneToEight,
                                              MatrixOutputOptionStyle::zeroToFifteen,
                                              MatrixOutputOptionStyle::oneToSixteen};
  for (int i = 0; i < styles.size(); ++i) {
    auto* chip = new QPushButton(matrixOutputOptionStyleLabel(styles[i]), chips);
    // Outlined, and filled while chosen, so the chosen list stands out.
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(styles[i] == m_form.style);
    flow->addWidget(chip);
    m_chips.insert(int(styles[i]), chip);
    const MatrixOutputOptionStyle style = styles[i];
    connect(chip, &QPushButton::clicked, this, [this, style] {
      m_form.style = style;
      for (auto it = m_chips.begin(); it != m_chips.end(); ++it) it.value()->setChecked(it.key() == int(style));
    });
  }
  column()->addWidget(chips);
  addField(QStringLiteral("labelTemplate"), QStringLiteral("Per-cell label template"),
           QStringLiteral("Tokens: {{rowIndex}}, {{colIndex}}. Leave empty for the default."), m_form.labelTemplateText);
  column()->addStretch(1);
  const QList<std::pair<const char*, QString*>> binds{{"rows", &m_form.rowsText},
                                                      {"columns", &m_form.columnsText},
                                                      {"cellWidth", &m_form.cellWidthText},
                                                      {"cellHeight", &m_form.cellHeightText},
                                                      {"horizontalGap", &m_form.horizontalGapText},
                                                      {"verticalGap", &m_form.verticalGapText},
                                                      {"labelTemplate", &m_form.labelTemplateText}};
  for (const auto& [key, target] : binds) {
    QString* into = target;
    connect(field(QString::fromLatin1(key)), &QLineEdit::textChanged, this, [into](const QString& text) { *into = text; });
  }
  connect(confirmButton(), &QPushButton::clicked, this, [this] {
    m_result = m_form.submit();
    showErrors(m_form.errors());
    if (m_result) accept();
  });
}

QCoro::Task<std::optional<MatrixPresetDialogResult>> MatrixPresetDialog::show(QWidget* parent) {
  auto* dialog = new MatrixPresetDialog(parent);
  co_return co_await runDialog(dialog, [](MatrixPresetDialog* d) { return d->result(); });
}

// ---- dropdown groups ----------------------------------------------------------------------

DropdownGroupDialog::DropdownGroupDialog(QList<LayoutCommandPtr> commands, bool isGrid,
                                         QList<LayoutVariablePtr> variables, bool withLabel, QWidget* parent)
    : GeneratorDialogFrame(DropdownGroupForm({}, isGrid, {}, withLabel).title(), 450, QString::fromLatin1(generator_text::kCreate),
                           parent),
      m_form(std::move(commands), isGrid, std::move(variables), withLabel) {
  if (withLabel) {
    heading(QStringLiteral("Label template (use {{index}}, {{rowIndex}}, {{colIndex}})"));
    addField(QStringLiteral("labelTemplate"), QString(),
             isGrid ? QStringLiteral("Tokens: {{rowIndex}}, {{colIndex}}, {{index}}. Example: R{{rowIndex}} C{{colIndex}}")
                    : QStringLiteral("Token: {{index}}. Example: Input {{index}}"),
             m_form.labelTemplateText);
    connect(field(QStringLiteral("labelTemplate")), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.labelTemplateText = text; });
    if (isGrid) {
      QCheckBox* one = addCheck(QStringLiteral("startsAtOne"), QStringLiteral("Label {{index}} starts at 1 (e.g. 1–16 for 4×4)"),
                                QString());
      one->setChecked(m_form.labelIndexStartsAtOne);
      connect(one, &QCheckBox::toggled, this, [this](bool on) { m_form.labelIndexStartsAtOne = on; });
    }
  }
  heading(withLabel ? QStringLiteral("Options (pipe-separated, same for all)")
                    : QStringLiteral("Options (pipe-separated, same for all dropdowns)"));
  addField(QStringLiteral("options"), QString(), QStringLiteral("Values sent in commands (pipe-separated)"),
           m_form.optionsText);
  heading(QStringLiteral("Display labels (optional, pipe-separated)"));
  addField(QStringLiteral("displayLabels"), QString(), QStringLiteral("Friendly names shown in UI instead of the values above"),
           m_form.displayLabelsText);
  if (isGrid) {
    heading(QStringLiteral("Dimensions"));
    pair(fieldBox(QStringLiteral("rows"), QStringLiteral("Rows"), {}, m_form.rowsText),
         fieldBox(QStringLiteral("columns"), QStringLiteral("Columns"), {}, m_form.columnsText));
    connect(field(QStringLiteral("rows")), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.setRowsText(text); });
    connect(field(QStringLiteral("columns")), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.setColumnsText(text); });
  } else {
    heading(QStringLiteral("Count"));
    addField(QStringLiteral("count"), QStringLiteral("Number of dropdowns"), {}, m_form.countText);
    connect(field(QStringLiteral("count")), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.setCountText(text); });
  }
  heading(QStringLiteral("Optional: Command on change"));
  QComboBox* command = addCombo(QStringLiteral("command"), QStringLiteral("Command (when selection changes)"), {});
  command->addItem(QString::fromLatin1(generator_text::kNone));
  for (const auto& c : m_form.commands()) command->addItem(elided(c->name, 400, command->font()));
  connect(command, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    m_form.selectedCommand = i >= 1 && i <= m_form.commands().size() ? m_form.commands()[i - 1] : nullptr;
  });
  heading(QStringLiteral("Optional: Variable to bind"));
  QComboBox* variable = addCombo(QStringLiteral("variable"), QStringLiteral("Variable (list type)"), {});
  variable->addItem(QString::fromLatin1(generator_text::kNone));
  for (const auto& v : m_form.listVariables()) variable->addItem(elided(v->name, 400, variable->font()));
  connect(variable, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    m_form.selectedVariable =
        i >= 1 && i <= m_form.listVariables().size() ? m_form.listVariables()[i - 1] : nullptr;
  });
  heading(QStringLiteral("Size & spacing"));
  pair(fieldBox(QStringLiteral("cellWidth"), QStringLiteral("Width"), {}, m_form.cellWidthText),
       fieldBox(QStringLiteral("cellHeight"), QStringLiteral("Height"), {}, m_form.cellHeightText));
  pair(fieldBox(QStringLiteral("hSpacing"), QStringLiteral("H spacing"), {}, m_form.hSpacingText),
       fieldBox(QStringLiteral("vSpacing"), QStringLiteral("V spacing"), {}, m_form.vSpacingText));
  column()->addStretch(1);
  const QList<std::pair<const char*, QString*>> binds{{"options", &m_form.optionsText},
                                                      {"displayLabels", &m_form.displayLabelsText},
                                                      {"cellWidth", &m_form.cellWidthText},
                                                      {"cellHeight", &m_form.cellHeightText},
                                                      {"hSpacing", &m_form.hSpacingText},
                                                      {"vSpacing", &m_form.vSpacingText}};
  for (const auto& [key, target] : binds) {
    QString* into = target;
    connect(field(QString::fromLatin1(key)), &QLineEdit::textChanged, this, [into](const QString& text) { *into = text; });
  }
  connect(confirmButton(), &QPushButton::clicked, this, [this] {
    m_request = m_form.createRequest();
    showErrors(m_form.errors());
    if (m_request) accept();
  });
}

QCoro::Task<std::optional<RowGridDialogResult>> DropdownGroupDialog::show(QWidget* parent,
                                                                          QList<LayoutCommandPtr> commands, bool isGrid,
                                                                          QList<LayoutVariablePtr> variables,
                                                                          bool withLabel) {
  auto* dialog = new DropdownGroupDialog(std::move(commands), isGrid, std::move(variables), withLabel, parent);
  co_return co_await runDialog(dialog, [](DropdownGroupDialog* d) { return d->request(); });
}

// ---- cell type -------------------------------------------------------------------------------

RowGridDialog::RowGridDialog(QList<LayoutCommandPtr> commands, bool isGrid, QList<LayoutVariablePtr> variables,
                             QWidget* parent)
    : QDialog(parent), m_commands(std::move(commands)), m_variables(std::move(variables)) {
  m_form.isGrid = isGrid;
  setWindowTitle(m_form.title());
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* title = new QLabel(m_form.title(), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  v->addWidget(title);
  auto* content = new QWidget(this);
  content->setFixedWidth(380);
  auto* c = new QVBoxLayout(content);
  c->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QString::fromLatin1(generator_text::kComponentType), content);
  heading->setFont(theme::font(theme::kTitleSmall, true));
  c->addWidget(heading);
  m_type = new QComboBox(content);
  for (const auto& [type, label] : RowGridTypeForm::entries()) m_type->addItem(label, int(type));
  m_type->setAccessibleName(QString::fromLatin1(generator_text::kTypeOfComponent));
  c->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(generator_text::kTypeOfComponent), m_type,
                           content));
  m_hint = new QLabel(m_form.hint(), content);
  m_hint->setWordWrap(true);
  m_hint->setFont(theme::font(theme::kBodySmall));
  setTextColour(m_hint, theme::kHintText);
  c->addWidget(m_hint);
  v->addWidget(content);
  m_cancel = new QPushButton(QString::fromLatin1(generator_text::kCancel), this);
  m_next = new QPushButton(QString::fromLatin1(generator_text::kNext), this);
  m_next->setDefault(true);
  addDialogButtonRow(v, m_cancel, m_next);
  connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index < 0) return;
    m_form.selected = GroupChildType(m_type->itemData(index).toInt());
    m_hint->setText(m_form.hint());
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_next, &QPushButton::clicked, this, [this] { onNext(); });
}

QCoro::Task<void> RowGridDialog::onNext() {
  if (m_busy) co_return;
  QPointer<RowGridDialog> self(this);
  if (!m_form.opensDropdownDialog()) {
    m_result = m_form.typeOnlyRequest();
    accept();
    co_return;
  }
  m_busy = true;
  const bool withLabel = m_form.selected == GroupChildType::dropdownWithLabel;
  auto inner = DropdownGroupDialog::show(this, m_commands, m_form.isGrid, m_variables, withLabel);
  const std::optional<RowGridDialogResult> request = co_await std::move(inner);
  if (!self || !isVisible()) co_return;
  m_busy = false;
  // A cancelled dropdown dialog leaves this one open with its choice.
  if (!request) co_return;
  m_result = request;
  accept();
}

QCoro::Task<std::optional<RowGridDialogResult>> RowGridDialog::show(QWidget* parent, QList<LayoutCommandPtr> commands,
                                                                    bool isGrid, QList<LayoutVariablePtr> variables) {
  auto* dialog = new RowGridDialog(std::move(commands), isGrid, std::move(variables), parent);
  co_return co_await runDialog(dialog, [](RowGridDialog* d) { return d->result(); });
}

}  // namespace brelo::kx7
