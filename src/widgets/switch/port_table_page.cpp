#include "widgets/switch/port_table_page.h"

#include <algorithm>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "feature/devices/local_model/per_edit_port_editor.h"
#include "widgets/clear_layout.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/menu_button.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/spinner.h"
#include "widgets/switch/switch_management_page.h"
#include "widgets/icon_font.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/icon_names.h"
#include "widgets/item_colour_list.h"

namespace brelo::multi_switch {

namespace port_table_page_detail {

constexpr int kCheckCell = 40;
constexpr int kPortCell = 72;
constexpr int kNumberCell = 48;
constexpr int kSearchTextSize = 13;
constexpr int kCellTextSize = 13;  // the alias and input-ID fields, their "-" hint too
constexpr int kTypeCell = 100;  // the narrowest type cell; the widest type name widens it
constexpr int kVlanCell = 64;
constexpr int kTypeArrow = 24;  // the drop-down arrow's room in the theme's plain box
constexpr int kCellGap = 6;
constexpr int kColumnGap = 4;  // between the two rows of a line in the wide layout
constexpr int kRowHeight = 48;
constexpr int kDot = 6;
constexpr int kTableGap = 12;
constexpr int kDialogMinWidth = 280;
constexpr int kDialogMaxWidth = 560;
constexpr int kDialogInset = 24;
constexpr int kFabricPortNumberSize = 13;
constexpr int kSaveSpinner = 20;  // the spinner in the save icon's place while a save runs
const QColor kWhite{0xFF, 0xFF, 0xFF};

QString tr8(const char* text) { return QString::fromUtf8(text); }

int portCellWidth(const PortTableConfig& config) { return config.copperSections ? kNumberCell : kPortCell; }

QColor typeColour(const QString& type) {
  if (type == QLatin1String(kTypeInput)) return theme::kWarning;
  if (type == QLatin1String(kTypeOutput)) return theme::kPrimary;
  return kWhite;
}

// The cells' look: filled, red-tinted with a red edge in error.
QString cellStyle(bool inError) {
  const QColor red = theme::kRedAccent;
  if (inError)
    return QStringLiteral("QLineEdit{background:rgba(%1,%2,%3,46);border:1px solid %4;border-radius:4px;padding:2px 4px;}"
                          "QLineEdit:focus{border:1.5px solid %4;}")
        .arg(red.red())
        .arg(red.green())
        .arg(red.blue())
        .arg(red.name());
  return QStringLiteral("QLineEdit{background:rgba(0,0,0,64);border:none;border-radius:4px;padding:2px 4px;}"
                        "QLineEdit:focus{border:1.5px solid %1;}")
      .arg(theme::kPrimary.name());
}

QLineEdit* digitsField(const QString& text, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  return field;
}

void setCheck(QCheckBox* box, PortTableModel::CheckState state) {
  const QSignalBlocker block(box);
  box->setCheckState(state == PortTableModel::CheckState::checked   ? Qt::Checked
                     : state == PortTableModel::CheckState::partial ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
}

QLabel* columnLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  QFont font = theme::font(theme::kLabelSmall);
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

QPushButton* actionButton(const char* text, QWidget* parent) { return new QPushButton(QString::fromLatin1(text), parent); }

// Wide enough for the longest type with the drop-down's arrow, measured on a
// box like the rows' (plain, in the page's style and font).
int typeCellWidth(const PortTableConfig& config, QWidget* parent) {
  QComboBox probe(parent);
  probe.setProperty("plain", true);
  probe.ensurePolished();
  const QFontMetrics metrics(probe.font());
  int widest = 0;
  for (const QString& type : config.types) widest = std::max(widest, metrics.horizontalAdvance(type));
  // The plain box's value: 4 of padding each side and the arrow's 24.
  return std::max(kTypeCell, widest + 2 * 4 + kTypeArrow);
}

// "Port", "Alias", "Type" and "VLAN" over the cells of a row.
void addPortColumnLabels(QHBoxLayout* line, QWidget* parent, const PortTableConfig& config) {
  QLabel* port = columnLabel(texts::kColumnPort, parent);
  port->setFixedWidth(portCellWidth(config));
  line->addWidget(port);
  line->addWidget(columnLabel(texts::kColumnAlias, parent), 1);
  line->addSpacing(kCellGap);
  QLabel* type = columnLabel(texts::kColumnType, parent);
  type->setFixedWidth(typeCellWidth(config, parent));
  line->addWidget(type);
  line->addSpacing(kCellGap);
  QLabel* vlan = columnLabel(texts::kColumnVlan, parent);
  vlan->setFixedWidth(kVlanCell);
  vlan->setAlignment(Qt::AlignCenter);
  line->addWidget(vlan);
}

QHBoxLayout* headerHalfLine(QWidget* half) {
  auto* line = new QHBoxLayout(half);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);  // the cells abut; only type and VLAN keep a gap
  return line;
}

// While the page writes, a translucent dark layer with a spinner in its
// middle covers the list; it follows the list's size. Taps go through it:
// the rows' controls are disabled while busy, and the section headers' boxes
// and menus stay usable.
class PortTableBusyLayer : public QWidget {
 public:
  explicit PortTableBusyLayer(QWidget* list) : QWidget(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* col = new QVBoxLayout(this);
    col->addWidget(new CircularSpinner(this), 0, Qt::AlignCenter);
    list->installEventFilter(this);
    setGeometry(list->rect());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme::withOpacity(theme::kSurface, kBusyDim));
  }

 private:
  static constexpr double kBusyDim = 0.54;
};

}  // namespace port_table_page_detail
using namespace port_table_page_detail;

// --- Range dialog.

PortPlanRangeDialog::PortPlanRangeDialog(int switchId, int from, int to, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("portRangeDialog"));
  const QString title = QString::fromLatin1(texts::kRangeTitle) + QString::number(switchId);
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(heading);
  // "From" and "To" side by side, each field carrying its label.
  auto* fields = new QHBoxLayout;
  fields->setContentsMargins(0, 0, 0, 0);
  m_from = digitsField(QString::number(from), this);
  m_from->setObjectName(QStringLiteral("portRangeFrom"));
  m_to = digitsField(QString::number(to), this);
  m_to->setObjectName(QStringLiteral("portRangeTo"));
  fields->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(texts::kFrom), m_from, this), 1);
  fields->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(texts::kTo), m_to, this), 1);
  col->addLayout(fields);
  QPushButton* cancel = actionButton(texts::kCancel, this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_select = actionButton(texts::kSelect, this);
  m_select->setObjectName(QStringLiteral("portRangeSelect"));
  connect(m_select, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, cancel, m_select);
}

std::optional<std::pair<int, int>> PortPlanRangeDialog::range() const {
  bool okFrom = false;
  bool okTo = false;
  const int from = m_from->text().trimmed().toInt(&okFrom);
  const int to = m_to->text().trimmed().toInt(&okTo);
  if (!okFrom || !okTo) return std::nullopt;
  return std::make_pair(from, to);
}

// --- Batch dialog.

PortBatchDialog::PortBatchDialog(const PortTableModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
  setObjectName(QStringLiteral("portBatchDialog"));
  const QString title = m_model.batchTitle();
  setWindowTitle(title);
  const PortTableModel::BatchForm initial = m_model.batchForm();
  const QWidget* window = parent ? parent->window() : nullptr;
  const int windowWidth = window ? window->width() : 800;
  setFixedWidth(std::clamp(windowWidth - 2 * kDialogInset, kDialogMinWidth, kDialogMaxWidth));
  // The dialog stays clear of the window's edges; its fields scroll when
  // the window is too low for them.
  if (window && window->height() > 0) m_maxHeight = std::max(window->height() - 2 * kDialogInset, 160);
  auto* outer = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  outer->addWidget(heading);
  m_content = new QScrollArea(this);
  m_content->setObjectName(QStringLiteral("portBatchContent"));
  m_content->setFrameShape(QFrame::NoFrame);
  m_content->setWidgetResizable(true);
  m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* fields = new QWidget(m_content);
  auto* col = new QVBoxLayout(fields);
  col->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_content, 1);

  // The theme's dense outlined fields, their labels on the outline.
  const auto framed = [fields](const char* label, QWidget* editor) {
    return styledField(theme::FieldStyle::outlinedDense, QString::fromLatin1(label), editor, fields);
  };
  const auto besides = [](QWidget* first, QWidget* second) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(first, 1);
    line->addWidget(second, 1);
    return line;
  };
  m_type = new QComboBox(fields);
  m_type->setObjectName(QStringLiteral("portBatchType"));
  m_type->addItem(QString::fromLatin1(texts::kKeepCurrent), QString());
  for (const QString& type : m_model.config().types) m_type->addItem(type, type);
  connect(m_type, &QComboBox::currentIndexChanged, this, [this] { sync(); });
  col->addWidget(framed(texts::kType, m_type));

  m_vlanBlock = new QWidget(fields);
  auto* vlan = new QVBoxLayout(m_vlanBlock);
  vlan->setContentsMargins(0, 0, 0, 0);
  m_assign = new QCheckBox(QString::fromLatin1(texts::kAssignSequential), m_vlanBlock);
  m_assign->setObjectName(QStringLiteral("portBatchAssign"));
  m_assign->setChecked(initial.assign);
  connect(m_assign, &QCheckBox::toggled, this, [this] { sync(); });
  vlan->addWidget(m_assign);
  auto* subtitle = new QLabel(QString::fromLatin1(texts::kAssignSubtitle), m_vlanBlock);
  subtitle->setFont(theme::font(theme::kBodySmall));
  vlan->addWidget(subtitle);
  // VLAN start and its direction on one line.
  m_vlanLine = new QWidget(m_vlanBlock);
  m_vlanStart = digitsField(initial.vlanStart, m_vlanLine);
  m_vlanStart->setObjectName(QStringLiteral("portBatchVlanStart"));
  m_vlanDirection = new QComboBox(m_vlanLine);
  m_vlanDirection->setObjectName(QStringLiteral("portBatchVlanDirection"));
  m_vlanDirection->addItem(QString::fromLatin1(texts::kAscending), false);
  m_vlanDirection->addItem(QString::fromLatin1(texts::kDescending), true);
  m_vlanLine->setLayout(besides(framed(texts::kVlanStart, m_vlanStart), framed(texts::kDirection, m_vlanDirection)));
  vlan->addWidget(m_vlanLine);
  col->addWidget(m_vlanBlock);

  // The alias fields keep their labels floating over the "Optional" hint.
  m_prefix = new QLineEdit(initial.aliasPrefix, fields);
  m_prefix->setObjectName(QStringLiteral("portBatchAliasPrefix"));
  m_prefix->setPlaceholderText(QString::fromLatin1(texts::kOptional));
  FieldFrame* prefix = framed(texts::kAliasPrefix, m_prefix);
  prefix->setLabelAlwaysFloats(true);
  col->addWidget(prefix);
  m_index = digitsField(initial.aliasIndex, fields);
  m_index->setObjectName(QStringLiteral("portBatchAliasIndex"));
  m_index->setPlaceholderText(QString::fromLatin1(texts::kOptional));
  FieldFrame* index = framed(texts::kAliasIndex, m_index);
  index->setLabelAlwaysFloats(true);
  m_aliasDirection = new QComboBox(fields);
  m_aliasDirection->setObjectName(QStringLiteral("portBatchAliasDirection"));
  m_aliasDirection->addItem(QString::fromLatin1(texts::kAscending), false);
  m_aliasDirection->addItem(QString::fromLatin1(texts::kDescending), true);
  col->addLayout(besides(index, framed(texts::kAliasDirection, m_aliasDirection)));
  col->addStretch(1);
  m_content->setWidget(fields);

  QPushButton* cancel = actionButton(texts::kCancel, this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_apply = actionButton(texts::kApply, this);
  m_apply->setObjectName(QStringLiteral("portBatchApply"));
  connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(outer, cancel, m_apply);
  sync();
}

PortTableModel::BatchForm PortBatchDialog::form() const {
  PortTableModel::BatchForm f;
  const QString type = m_type->currentData().toString();
  if (!type.isEmpty()) f.type = type;
  f.assign = m_assign->isChecked();
  f.vlanDescending = m_vlanDirection->currentData().toBool();
  f.aliasDescending = m_aliasDirection->currentData().toBool();
  f.vlanStart = m_vlanStart->text();
  f.aliasPrefix = m_prefix->text();
  f.aliasIndex = m_index->text();
  return f;
}

bool PortBatchDialog::vlanBlockShown() const { return m_model.batchShowsVlanBlock(form()); }

void PortBatchDialog::sync() {
  const bool block = vlanBlockShown();
  m_vlanBlock->setVisible(block);
  m_vlanLine->setVisible(block && m_assign->isChecked());
  // The fields take the room they need, up to what the window leaves.
  QWidget* fields = m_content->widget();
  fields->adjustSize();
  const int wanted = fields->sizeHint().height();
  const int shown = std::clamp(m_content->sizeHint().height(), m_content->minimumHeight(), m_content->maximumHeight());
  const int chrome = sizeHint().height() - shown;
  m_content->setFixedHeight(m_maxHeight > 0 ? std::min(wanted, std::max(m_maxHeight - chrome, 80)) : wanted);
  if (m_maxHeight > 0) setMaximumHeight(m_maxHeight);
  adjustSize();
}

// --- Fix Input VLANs.

FixInputsDialog::FixInputsDialog(const QString& title, const QString& text, const QString& action, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fixInputsDialog"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(heading);
  auto* body = new QLabel(text, this);
  body->setWordWrap(true);
  col->addWidget(body);
  QPushButton* cancel = actionButton(texts::kCancel, this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_fix = new QPushButton(action, this);
  m_fix->setObjectName(QStringLiteral("fixInputsConfirm"));
  connect(m_fix, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(col, cancel, m_fix);
}

// --- The page.

PortTablePage::PortTablePage(std::shared_ptr<DeviceDriver> driver, std::unique_ptr<PortTableEditor> editor, PortTablePageLook look,
                             std::optional<FixInputsTexts> fix, QWidget* parent)
    : Page(parent), m_driver(std::move(driver)), m_editor(std::move(editor)), m_look(std::move(look)), m_fixTexts(std::move(fix)) {
  setObjectName(m_look.prefix + QStringLiteral("PortEdit"));
  setWindowTitle(m_look.title.isEmpty() ? QString::fromLatin1(texts::kPortEditTitle) : m_look.title);
  if (m_editor->savesAll()) {
    auto* actions = new QWidget(this);
    auto* line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    const auto tool = [&](const char* glyph, const char* tip, const char* name) {
      auto* b = new QToolButton(actions);
      b->setObjectName(m_look.prefix + QString::fromLatin1(name));
      b->setText(QString::fromUtf8(glyph));
      b->setToolTip(QString::fromLatin1(tip));
      b->setAutoRaise(true);
      line->addWidget(b);
      return b;
    };
    m_save = tool("", texts::kSaveChanges, "PortEditSave");
    m_save->setIcon(glyphIcon(kIconSave, theme::kOnSurface, 22));
    // While a save runs a small white spinner takes the icon's place.
    m_saveSpinner = new CircularSpinner(actions, kSaveSpinner, 2.0);
    m_saveSpinner->setObjectName(m_look.prefix + QStringLiteral("PortEditSaving"));
    m_saveSpinner->setColor(kWhite);
    m_saveSpinner->setToolTip(QString::fromLatin1(texts::kSaveChanges));
    m_saveSpinner->hide();
    line->addWidget(m_saveSpinner);
    m_reset = tool("", texts::kResetFields, "PortEditReset");
    m_reset->setIcon(glyphIcon(kIconRefresh, theme::kOnSurface, 22));
    connect(m_save, &QToolButton::clicked, this,
            [this] { startDetached(saveAndReport(), m_look.logName + QStringLiteral(" save changes")); });
    connect(m_reset, &QToolButton::clicked, this, [this] { m_editor->resetFields(); });
    setTopBarActions(actions);
  } else if (m_fixTexts) {
    m_fix = new QToolButton(this);
    m_fix->setObjectName(m_look.prefix + QStringLiteral("PortEditFix"));
    m_fix->setIcon(glyphIcon(kIconBuild, theme::kOnSurface, 22));  // a repair: the wrench
    m_fix->setToolTip(m_fixTexts->title);
    m_fix->setAutoRaise(true);
    connect(m_fix, &QToolButton::clicked, this,
            [this] { startDetached(showFixInputsConfirmation(), m_look.logName + QStringLiteral(" fix inputs")); });
    setTopBarActions(m_fix);
  }

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_summary = new QLabel(this);
  m_summary->setObjectName(m_look.prefix + QStringLiteral("PortEditSummary"));
  m_summary->setFont(theme::font(theme::kBodySmall));
  m_summary->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kGrey.name()));
  col->addWidget(m_summary);

  auto* filters = new QHBoxLayout;
  m_switchFilter = new QComboBox(this);
  m_switchFilter->setObjectName(m_look.prefix + QStringLiteral("PortEditSwitchFilter"));
  m_switchFilter->setToolTip(QString::fromLatin1(texts::kSwitchHint));
  connect(m_switchFilter, &QComboBox::activated, this, [this](int index) {
    const QVariant id = m_switchFilter->itemData(index);
    m_editor->model().switchFilter = id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
    scheduleSync();
  });
  m_typeFilter = new QComboBox(this);
  m_typeFilter->setObjectName(m_look.prefix + QStringLiteral("PortEditTypeFilter"));
  m_typeFilter->addItem(QString::fromLatin1(texts::kAllTypes));
  for (const QString& type : m_editor->model().config().types) m_typeFilter->addItem(type, type);
  connect(m_typeFilter, &QComboBox::activated, this, [this](int index) {
    const QVariant type = m_typeFilter->itemData(index);
    m_editor->model().typeFilter = type.isValid() ? std::optional<QString>(type.toString()) : std::nullopt;
    scheduleSync();
  });
  m_search = new QLineEdit(this);
  m_search->setObjectName(m_look.prefix + QStringLiteral("PortEditSearch"));
  m_search->setPlaceholderText(QString::fromLatin1(texts::kSearchHint));
  m_search->setClearButtonEnabled(true);
  m_search->setFont(theme::font(kSearchTextSize));
  theme::addLeadingIcon(m_search, glyphIcon(kIconSearch, theme::kHintText, 18));
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_editor->model().search = text;
    scheduleSync();
  });
  filters->addWidget(m_switchFilter);
  filters->addWidget(m_typeFilter);
  filters->addWidget(m_search, 1);
  col->addLayout(filters);

  auto* selection = new QHBoxLayout;
  m_selectionText = new QLabel(this);
  m_selectionText->setObjectName(m_look.prefix + QStringLiteral("PortEditSelection"));
  selection->addWidget(m_selectionText, 1);
  m_clear = actionButton(texts::kClear, this);
  m_clear->setObjectName(m_look.prefix + QStringLiteral("PortEditClear"));
  m_clear->setFlat(true);
  connect(m_clear, &QPushButton::clicked, this, [this] { m_editor->model().clearSelection(); });
  m_batch = actionButton(texts::kBatch, this);
  m_batch->setObjectName(m_look.prefix + QStringLiteral("PortEditBatch"));
  m_batch->setProperty("tonal", true);
  connect(m_batch, &QPushButton::clicked, this,
          [this] { startDetached(showBatchDialog(), m_look.logName + QStringLiteral(" batch")); });
  selection->addWidget(m_clear);
  selection->addWidget(m_batch);
  col->addLayout(selection);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  col->addWidget(divider);

  m_empty = new QLabel(this);
  m_empty->setObjectName(m_look.prefix + QStringLiteral("PortEditEmpty"));
  m_empty->setAlignment(Qt::AlignCenter);
  col->addWidget(m_empty, 1);

  // The table: its header pinned above the scrolling rows.
  auto* table = new QWidget(this);
  m_table = table;
  auto* tableCol = new QVBoxLayout(table);
  tableCol->setContentsMargins(0, 0, 0, 0);
  tableCol->setSpacing(0);
  auto* area = new QScrollArea(table);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* inner = new QWidget(area);
  auto* innerCol = new QVBoxLayout(inner);
  innerCol->setContentsMargins(0, 0, 0, 0);
  innerCol->setSpacing(0);
  auto* header = new QWidget(table);
  auto* headerRow = new QHBoxLayout(header);
  // Its columns line up with the rows beside the scroll bar.
  headerRow->setContentsMargins(0, 0, area->verticalScrollBar()->sizeHint().width(), 0);
  headerRow->setSpacing(kColumnGap);
  auto* firstHalf = new QWidget(header);
  QHBoxLayout* firstLine = headerHalfLine(firstHalf);
  m_headerSelect = new QCheckBox(firstHalf);
  m_headerSelect->setObjectName(m_look.prefix + QStringLiteral("PortEditSelectAll"));
  m_headerSelect->setTristate(true);
  m_headerSelect->setFixedWidth(kCheckCell);
  connect(m_headerSelect, &QCheckBox::clicked, this, [this] { m_editor->model().tapSelectAll(m_editor->model().visibleIndices()); });
  firstLine->addWidget(m_headerSelect);
  addPortColumnLabels(firstLine, firstHalf, m_editor->model().config());
  headerRow->addWidget(firstHalf, 1);
  // The wide layout's second set of labels, over the right-hand rows; one
  // select-all serves both halves, so a blank cell takes its place here.
  m_headerSecond = new QWidget(header);
  m_headerSecond->setObjectName(m_look.prefix + QStringLiteral("PortEditHeaderSecond"));
  QHBoxLayout* secondLine = headerHalfLine(m_headerSecond);
  auto* blankCell = new QWidget(m_headerSecond);
  blankCell->setFixedWidth(kCheckCell);
  secondLine->addWidget(blankCell);
  addPortColumnLabels(secondLine, m_headerSecond, m_editor->model().config());
  headerRow->addWidget(m_headerSecond, 1);
  m_headerSecond->hide();
  header->setFixedHeight(28);
  tableCol->addWidget(header);
  m_tableRows = new QVBoxLayout;
  m_tableRows->setSpacing(0);
  innerCol->addLayout(m_tableRows);
  innerCol->addSpacing(kTableGap);
  innerCol->addStretch(1);
  area->setWidget(inner);
  tableCol->addWidget(area, 1);
  m_busy = new PortTableBusyLayer(table);
  m_busy->setObjectName(m_look.prefix + QStringLiteral("PortEditBusy"));
  m_busy->hide();
  col->addWidget(table, 1);

  connect(m_editor.get(), &PortTableEditor::changed, this, [this] { scheduleSync(); });
  sync();
}

PortTablePage::~PortTablePage() = default;

FixInputsTexts fixInputVlansTexts() {
  return {QString::fromLatin1(editor_texts::kFixTitle), QString::fromLatin1(editor_texts::kFixText),
          QString::fromLatin1(editor_texts::kFixAction)};
}

void PortTablePage::start(const RouteArgs& args) {
  Q_UNUSED(args);
  m_editor->context = context();
  startDetached(m_editor->loadPortNamesAndInitialize(), m_look.logName + QStringLiteral(" port edit load"));
}

QCoro::Task<bool> PortTablePage::mayLeave() {
  const QString task = m_look.logName + QStringLiteral(" configuration save after leaving");
  const std::optional<std::function<QCoro::Task<void>()>> rest = co_await m_editor->leaveAndFinish();
  if (!rest) co_return false;
  // The save runs on after the page has gone; it holds the driver only.
  if (*rest) startDetached((*rest)(), task);
  co_return true;
}

void PortTablePage::scheduleSync() {
  if (m_syncQueued) return;
  m_syncQueued = true;
  QPointer<PortTablePage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->m_syncQueued = false;
    self->sync();
  });
}

void PortTablePage::rebuildTable() {
  clearLayout(m_tableRows);
  m_rows.clear();
  m_sections.clear();
  PortTableModel& model = m_editor->model();
  const int typeWidth = typeCellWidth(model.config(), this);
  m_rows.resize(static_cast<size_t>(model.rowCount()));
  std::vector<int> all(static_cast<size_t>(model.rowCount()));
  for (int i = 0; i < model.rowCount(); ++i) all[static_cast<size_t>(i)] = i;
  for (const auto& [switchId, indices] : model.groupBySwitch(all)) {
    SectionWidgets s;
    s.switchId = switchId;
    auto* frame = new QFrame;
    frame->setObjectName(m_look.prefix + QStringLiteral("PortEditSection%1").arg(switchId));
    frame->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:4px;}").arg(frame->objectName(), theme::kPrimaryContainer.name()));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 2, 0, 2);
    s.host = frame;
    s.select = new QCheckBox(frame);
    s.select->setTristate(true);
    s.select->setFixedWidth(kCheckCell);
    const int id = switchId;
    connect(s.select, &QCheckBox::clicked, this, [this, id] {
      PortTableModel& m = m_editor->model();
      std::vector<int> shown;
      for (int index : m.visibleIndices())
        if (m.switchIdOf(index) == id) shown.push_back(index);
      m.tapSelectAll(shown);
    });
    row->addWidget(s.select);
    s.title = new QLabel(frame);
    QFont font = theme::font(theme::kBodyMedium);
    font.setWeight(QFont::DemiBold);
    s.title->setFont(font);
    row->addWidget(s.title, 1);
    s.menu = new QToolButton(frame);
    s.menu->setObjectName(m_look.prefix + QStringLiteral("PortEditSectionMenu%1").arg(switchId));
    s.menu->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
    s.menu->setToolTip(QString::fromLatin1(texts::kSelectPorts));
    s.menu->setAutoRaise(true);
    s.menu->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(s.menu);
    std::vector<std::pair<QString, QString>> actions;
    if (model.config().copperSections)
      actions = {{tr8(texts::kSelectCopperFirstHalf), QStringLiteral("first")},
                 {tr8(texts::kSelectCopperSecondHalf), QStringLiteral("second")},
                 {tr8(texts::kSelectLastFour), QStringLiteral("last4")}};
    else
      actions = {{tr8(texts::kSelectFirstHalf), QStringLiteral("first")}, {tr8(texts::kSelectSecondHalf), QStringLiteral("second")}};
    actions.emplace_back(tr8(texts::kSelectRange), QStringLiteral("range"));
    for (const auto& [text, value] : actions) {
      QAction* a = menu->addAction(text);
      a->setData(value);
      connect(a, &QAction::triggered, this, [this, id, value] { runSectionAction(id, value); });
    }
    s.menu->setMenu(menu);
    hideMenuIndicator(s.menu);
    row->addWidget(s.menu);
    m_tableRows->addWidget(frame);
    s.body = new QWidget;
    s.grid = new QGridLayout(s.body);
    s.grid->setContentsMargins(0, 0, 0, 0);
    s.grid->setVerticalSpacing(0);
    s.grid->setHorizontalSpacing(kColumnGap);
    s.filler = new QWidget(s.body);
    s.filler->hide();
    m_tableRows->addWidget(s.body);
    m_sections.push_back(s);

    for (int index : indices) {
      RowWidgets& w = m_rows[static_cast<size_t>(index)];
      const PortRow& r = model.row(index);
      w.host = new QWidget(s.body);
      w.host->hide();
      w.host->setObjectName(m_look.prefix + QStringLiteral("PortRow%1-%2").arg(model.switchIdOf(index)).arg(r.portNumber));
      w.host->setFixedHeight(kRowHeight);
      auto* line = new QHBoxLayout(w.host);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(0);  // as the column header: a gap before type and VLAN only
      w.select = new QCheckBox(w.host);
      w.select->setFixedWidth(kCheckCell);
      connect(w.select, &QCheckBox::toggled, this, [this, index](bool on) {
        m_editor->model().toggleSelected(index, on);
        scheduleSync();
      });
      line->addWidget(w.select);
      auto* portCell = new QWidget(w.host);
      portCell->setFixedWidth(portCellWidth(model.config()));
      auto* portLine = new QHBoxLayout(portCell);
      portLine->setContentsMargins(0, 0, 0, 0);
      portLine->setSpacing(2);
      w.dot = new QLabel(portCell);
      w.dot->setFixedSize(kDot, kDot);
      w.dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(theme::kPrimary.name()));
      portLine->addWidget(w.dot);
      const QString label = model.config().copperSections ? QString::number(r.portNumber)
                                                          : QStringLiteral("S%1-P%2").arg(model.switchIdOf(index)).arg(r.portNumber);
      w.label = new QLabel(label, portCell);
      // The fabric shows the bare port number a little larger.
      QFont labelFont = theme::font(model.config().copperSections ? kFabricPortNumberSize : theme::kBodySmall);
      labelFont.setWeight(QFont::DemiBold);
      w.label->setFont(labelFont);
      portLine->addWidget(w.label, 1);
      line->addWidget(portCell);
      w.alias = new QLineEdit(w.host);
      w.alias->setObjectName(m_look.prefix + QStringLiteral("PortAlias%1").arg(index));
      w.alias->setPlaceholderText(QStringLiteral("-"));
      w.alias->setFont(theme::font(kCellTextSize));
      connect(w.alias, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        m_editor->editAlias(index, text);
        scheduleSync();
      });
      line->addWidget(w.alias, 1);
      line->addSpacing(kCellGap);
      w.type = new QComboBox(w.host);
      w.type->setObjectName(m_look.prefix + QStringLiteral("PortType%1").arg(index));
      w.type->setFixedWidth(typeWidth);
      w.type->setProperty("plain", true);  // no line under or around the value
      for (const QString& t : model.config().types) {
        w.type->addItem(t);
        w.type->setItemData(w.type->count() - 1, typeColour(t), Qt::ForegroundRole);
      }
      showItemColours(w.type);
      connect(w.type, &QComboBox::activated, this, [this, index, box = w.type](int i) {
        m_editor->chooseType(index, box->itemText(i));
        scheduleSync();
      });
      line->addWidget(w.type);
      line->addSpacing(kCellGap);
      auto* vlanCell = new QWidget(w.host);
      vlanCell->setFixedWidth(kVlanCell);
      auto* vlanLine = new QHBoxLayout(vlanCell);
      vlanLine->setContentsMargins(0, 0, 0, 0);
      w.inputId = digitsField(QString(), vlanCell);
      w.inputId->setObjectName(m_look.prefix + QStringLiteral("PortInputId%1").arg(index));
      w.inputId->setAlignment(Qt::AlignCenter);
      w.inputId->setPlaceholderText(QStringLiteral("-"));
      w.inputId->setFont(theme::font(kCellTextSize));
      connect(w.inputId, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        m_editor->editInputId(index, text);
        scheduleSync();
      });
      vlanLine->addWidget(w.inputId);
      line->addWidget(vlanCell);
    }
  }
}

void PortTablePage::syncRow(int index, const std::vector<int>& visible) {
  RowWidgets& w = m_rows[static_cast<size_t>(index)];
  if (!w.host) return;
  PortTableModel& model = m_editor->model();
  const PortRow& r = model.row(index);
  const bool busy = m_editor->busy();
  w.host->setVisible(std::binary_search(visible.begin(), visible.end(), index));
  {
    const QSignalBlocker block(w.select);
    w.select->setChecked(model.selection().count(index) > 0);
  }
  w.select->setEnabled(!busy);
  w.dot->setVisible(!r.changed.isEmpty());
  // A field being typed in keeps what the user typed.
  if (!w.alias->hasFocus() && w.alias->text() != r.alias) w.alias->setText(r.alias);
  w.alias->setStyleSheet(cellStyle(r.errors.contains(QLatin1String(kFieldAlias))));
  w.alias->setEnabled(!busy);
  {
    const QSignalBlocker block(w.type);
    w.type->setCurrentIndex(w.type->findText(r.type));
  }
  w.type->setStyleSheet(QStringLiteral("QComboBox{color:%1;}").arg(typeColour(r.type).name()));
  w.type->setEnabled(!busy);
  const bool input = r.type == QLatin1String(kTypeInput);
  w.inputId->setVisible(input);
  if (!w.inputId->hasFocus() && w.inputId->text() != r.inputId) w.inputId->setText(r.inputId);
  w.inputId->setStyleSheet(cellStyle(r.errors.contains(QLatin1String(kFieldInputId))));
  w.inputId->setEnabled(!busy);
}

void PortTablePage::sync() {
  PortTableModel& model = m_editor->model();
  std::vector<std::pair<int, int>> shape;
  shape.reserve(static_cast<size_t>(model.rowCount()));
  for (const PortRow& r : model.rows()) shape.emplace_back(r.switchId.value_or(0), r.globalNumber);
  if (shape != m_builtShape || m_rows.size() != shape.size()) {
    m_builtShape = shape;
    rebuildTable();
    m_switchFilter->clear();
    m_switchFilter->addItem(QString::fromLatin1(texts::kAllSwitches));
    for (int id : model.switchIds()) m_switchFilter->addItem(QStringLiteral("SW %1").arg(id), id);
    if (model.switchFilter) {
      const int at = m_switchFilter->findData(*model.switchFilter);
      if (at >= 0) m_switchFilter->setCurrentIndex(at);
    }
  }
  const bool busy = m_editor->busy();
  const std::vector<int> visible = model.visibleIndices();
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) syncRow(i, visible);
  for (SectionWidgets& s : m_sections) {
    std::vector<int> shown;
    for (int index : visible)
      if (model.switchIdOf(index) == s.switchId) shown.push_back(index);
    s.host->setVisible(!shown.empty());
    s.body->setVisible(!shown.empty());
    placeRows(s, shown);
    s.title->setText(m_editor->sectionTitle(m_driver->settings(), s.switchId, m_driver->item.ipaddr) + QStringLiteral("  (%1)").arg(shown.size()));
    setCheck(s.select, model.checkStateOf(shown));
  }
  setCheck(m_headerSelect, model.checkStateOf(visible));
  m_headerSelect->setEnabled(!busy);
  m_headerSecond->setVisible(m_wide);
  m_summary->setText(model.summaryText());
  m_selectionText->setText(model.selectionText());
  const bool any = !model.selection().empty();
  m_clear->setEnabled(any && !busy);
  m_batch->setEnabled(any && !busy);
  m_switchFilter->setEnabled(!busy);
  m_typeFilter->setEnabled(!busy);
  m_search->setEnabled(!busy);
  if (m_fix) m_fix->setEnabled(!busy);
  if (m_save) {
    m_save->setEnabled(!busy);
    m_save->setVisible(!busy);
    m_saveSpinner->setVisible(busy);
  }
  if (m_reset) m_reset->setEnabled(!busy);
  m_busy->setVisible(busy);
  if (busy) m_busy->raise();
  const QString empty = model.emptyText();
  m_empty->setText(empty);
  m_empty->setVisible(!empty.isEmpty());
  m_table->setVisible(empty.isEmpty());
  Q_EMIT synced();
}

void PortTablePage::placeRows(SectionWidgets& section, const std::vector<int>& shown) {
  if (section.placed == shown && section.placedWide == m_wide) return;
  for (int index : section.placed) section.grid->removeWidget(m_rows[static_cast<size_t>(index)].host);
  section.grid->removeWidget(section.filler);
  // Left to right, then down: rows k and k + 1 share a line when wide.
  const int perLine = m_wide ? 2 : 1;
  for (size_t k = 0; k < shown.size(); ++k)
    section.grid->addWidget(m_rows[static_cast<size_t>(shown[k])].host, static_cast<int>(k) / perLine,
                            static_cast<int>(k) % perLine);
  // A lone last row keeps half the width, as the header's labels above it.
  const bool fill = m_wide && shown.size() % 2 == 1;
  if (fill) section.grid->addWidget(section.filler, static_cast<int>(shown.size()) / 2, 1);
  section.filler->setVisible(fill);
  section.grid->setColumnStretch(0, 1);
  section.grid->setColumnStretch(1, m_wide ? 1 : 0);
  section.placed = shown;
  section.placedWide = m_wide;
}

void PortTablePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const bool wide = event->size().width() >= kWideMinWidth;
  if (wide == m_wide) return;
  m_wide = wide;
  sync();
}

void PortTablePage::runSectionAction(int switchId, const QString& action) {
  PortTableModel& model = m_editor->model();
  const bool copper = model.config().copperSections;
  if (action == QLatin1String("first")) copper ? model.selectCopperFirstHalf(switchId) : model.selectFirstHalf(switchId);
  else if (action == QLatin1String("second")) copper ? model.selectCopperSecondHalf(switchId) : model.selectSecondHalf(switchId);
  else if (action == QLatin1String("last4")) model.selectLastFour(switchId);
  else if (action == QLatin1String("range")) startDetached(showRangeDialog(switchId), m_look.logName + QStringLiteral(" port range"));
}

QCoro::Task<void> PortTablePage::showRangeDialog(int switchId) {
  QPointer<PortTablePage> self(this);
  const std::optional<std::pair<int, int>> prefill = m_editor->model().rangePrefill(switchId);
  if (!prefill) co_return;
  QPointer<PortPlanRangeDialog> dialog = new PortPlanRangeDialog(switchId, prefill->first, prefill->second, this);
  m_dialog = dialog.data();
  const int result = co_await showDialogAndWait(dialog.data());
  if (!self || !dialog) co_return;
  const std::optional<std::pair<int, int>> range = dialog->range();
  dialog->deleteLater();
  if (result == QDialog::Accepted && range) m_editor->model().selectPortRange(switchId, range->first, range->second);
  Q_EMIT dialogHandled();
}

QCoro::Task<void> PortTablePage::showBatchDialog() {
  QPointer<PortTablePage> self(this);
  if (m_editor->model().selection().empty()) co_return;
  QPointer<PortBatchDialog> dialog = new PortBatchDialog(m_editor->model(), this);
  m_dialog = dialog.data();
  const int result = co_await showDialogAndWait(dialog.data());
  if (!self || !dialog) co_return;
  const PortTableModel::BatchForm form = dialog->form();
  dialog->deleteLater();
  if (result == QDialog::Accepted) {
    const std::optional<PortTableModel::BatchRequest> request = m_editor->model().batchRequest(form);
    if (request) m_editor->applyBatch(*request);
  }
  Q_EMIT dialogHandled();
}

QCoro::Task<void> PortTablePage::showFixInputsConfirmation() {
  QPointer<PortTablePage> self(this);
  if (!m_fixTexts || m_editor->busy()) co_return;
  QPointer<FixInputsDialog> dialog = new FixInputsDialog(m_fixTexts->title, m_fixTexts->text, m_fixTexts->action, this);
  m_dialog = dialog.data();
  const int result = co_await showDialogAndWait(dialog.data());
  if (!self) co_return;
  if (dialog) dialog->deleteLater();
  if (result == QDialog::Accepted) {
    QPointer<PortTableEditor> editor = m_editor.get();
    co_await editor->fixInputVlans();
    if (!self) co_return;
  }
  Q_EMIT dialogHandled();
}

QCoro::Task<void> PortTablePage::saveAndReport() {
  QPointer<PortTablePage> self(this);
  if (m_editor->busy()) co_return;
  std::optional<SwitchListModel::Refusal> ended;
  const QMetaObject::Connection c = connect(m_editor.get(), &PortTableEditor::saveEnded, this,
                                            [&ended](const QString& title, const QString& text) { ended = {title, text}; });
  QPointer<PortTableEditor> editor = m_editor.get();
  co_await editor->runSave();
  if (!self) co_return;
  disconnect(c);
  if (ended) {
    QPointer<SwitchRefusalDialog> dialog = new SwitchRefusalDialog(*ended, this, m_look.prefix);
    m_dialog = dialog.data();
    co_await showDialogAndWait(dialog.data());
    if (!self) co_return;
    if (dialog) dialog->deleteLater();
  }
  Q_EMIT dialogHandled();
}

}  // namespace brelo::multi_switch
