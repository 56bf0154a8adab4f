#include "feature/devices/kx7/ui/variables_page.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {

// The thin grey line between rows and along each column's right and bottom edge.
const QColor kGridLineColor = theme::kGrey600;
constexpr int kColumnWidth = 260;
constexpr int kColumnGap = 12;
constexpr int kDetailMaxWidth = 400;
constexpr int kDetailMaxContentHeight = 480;
constexpr int kIconSize = 18;
constexpr int kEmptyIconSize = 64;

QString tr8(const char* text) { return QString::fromUtf8(text); }

QFont monospace(int points) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(theme::points(points));
  return f;
}

// `text` laid out at `width` in at most `maxLines` lines, the last ending
// with an ellipsis when the text is longer.
QString elideLines(const QString& text, const QFont& font, int width, int maxLines) {
  const QFontMetrics fm(font);
  if (maxLines <= 1) return fm.elidedText(text, Qt::ElideRight, width);
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList lines;
  int consumed = 0;
  while (lines.size() < maxLines - 1) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
    consumed = line.textStart() + line.textLength();
  }
  layout.endLayout();
  const QString rest = text.mid(consumed);
  if (!rest.isEmpty()) lines << fm.elidedText(rest, Qt::ElideRight, width);
  return lines.join(u'\n');
}

QLabel* label(const QString& text, const QFont& font, QWidget* parent = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setFont(font);
  return l;
}

QLabel* elidedLabel(const QString& text, const QFont& font, int width, int maxLines) {
  auto* l = label(elideLines(text, font, width, maxLines), font);
  l->setToolTip(text);
  return l;
}

// Line glyphs of the app's icon font, drawn in the theme's colours: the
// platform's stock icons come out as mismatched colour pictures.
QToolButton* iconButton(ushort glyph, const char* tooltip, QWidget* parent = nullptr) {
  auto* b = new QToolButton(parent);
  b->setIcon(glyphIcon(glyph, glyph == kIconAdd ? theme::kPrimary : theme::kOnSurfaceVariant, kIconSize));
  b->setIconSize(QSize(kIconSize, kIconSize));
  b->setToolTip(tr8(tooltip));
  b->setAutoRaise(true);
  return b;
}

QFrame* gridLine() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background-color: %1;").arg(kGridLineColor.name()));
  return line;
}

// A frame that takes its clicks (so they do not reach the page's background)
// and runs `onClick` for a click inside it.
class ClickFrame : public QFrame {
 public:
  explicit ClickFrame(std::function<void()> onClick = {}) : m_onClick(std::move(onClick)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (m_onClick && rect().contains(e->position().toPoint())) m_onClick();
  }

 private:
  std::function<void()> m_onClick;
};

// A component column, with its right and bottom edge drawn as grid lines.
class ColumnFrame : public ClickFrame {
 protected:
  void paintEvent(QPaintEvent* e) override {
    ClickFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(kGridLineColor, 1));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
};

// A section: header (chevron, title, subtitle, trailing buttons), body below when open.
struct Section {
  ClickFrame* frame;
  QHBoxLayout* trailing;
  QVBoxLayout* body;
};

Section makeSection(const QString& title, const QString& subtitle, bool open, bool bold,
                    std::function<void()> onToggle) {
  auto* frame = new ClickFrame;
  auto* outer = new QVBoxLayout(frame);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(theme::kSpacingSmall);
  auto* header = new ClickFrame(onToggle);
  header->setCursor(Qt::PointingHandCursor);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall / 2, theme::kSpacingSmall, theme::kSpacingSmall / 2);
  auto* chevron = new QToolButton;
  chevron->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  chevron->setAutoRaise(true);
  QObject::connect(chevron, &QToolButton::clicked, header, [onToggle] { onToggle(); });
  h->addWidget(chevron);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* titleLabel = label(title, theme::font(theme::kTitleSmall, bold));
  titleLabel->setWordWrap(true);
  titleLabel->setMaximumHeight(QFontMetrics(titleLabel->font()).lineSpacing() * 2 + 2);
  texts->addWidget(titleLabel);
  auto* sub = label(subtitle, theme::font(theme::kBodySmall));
  sub->setForegroundRole(QPalette::PlaceholderText);
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  auto* trailing = new QHBoxLayout;
  trailing->setSpacing(0);
  h->addLayout(trailing);
  outer->addWidget(header);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(theme::kSpacing, 0, 0, theme::kSpacingSmall);
  body->setSpacing(theme::kSpacingSmall);
  outer->addLayout(body);
  return {frame, trailing, body};
}

QPushButton* smallTextButton(const char* text) {
  auto* b = new QPushButton(tr8(text));
  b->setFlat(true);
  b->setFont(theme::font(theme::kLabelSmall));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

// ---- Confirmations ----

QCoro::Task<bool> DialogVariablesConfirmations::confirmClearVariables(int count) {
  return ask(tr8(variables_page_text::kClearTitle), clearConfirmationText(count), tr8(variables_page_text::kClear));
}

QCoro::Task<bool> DialogVariablesConfirmations::confirmDeleteVariables(int count) {
  return ask(tr8(variables_page_text::kDeleteTitle), deleteConfirmationText(count), tr8(variables_page_text::kDelete));
}

QDialog* DialogVariablesConfirmations::confirmationDialog(QWidget* parent, const QString& title, const QString& text,
                                                          const QString& action) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("variablesConfirmation"));
  dialog->setWindowTitle(title);
  auto* v = new QVBoxLayout(dialog);
  v->addWidget(label(title, theme::font(theme::kTitleMedium, true)));
  auto* message = label(text, theme::font(theme::kBodyMedium));
  message->setWordWrap(true);
  v->addWidget(message);
  auto* cancel = new QPushButton(tr8(variables_page_text::kCancel));
  auto* confirm = new QPushButton(action);
  confirm->setObjectName(QStringLiteral("confirmButton"));
  addDialogButtonRow(v, cancel, confirm);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

QCoro::Task<bool> DialogVariablesConfirmations::ask(QString title, QString text, QString action) {
  // Over the detail dialog when one is open.
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = m_parent;
  if (!parent) co_return false;
  QPointer<QDialog> dialog = confirmationDialog(parent, title, text, action);
  QDialog* shown = dialog;
  const int result = co_await showDialogAndWait(shown);
  if (dialog) dialog->deleteLater();
  co_return result == QDialog::Accepted;
}

// ---- The detail dialog ----

VariableDetailDialog::VariableDetailDialog(VariablesPageController* controller, LayoutVariablePtr variable,
                                           QWidget* parent)
    : QDialog(parent), m_controller(controller), m_session(controller->beginDetail(std::move(variable))) {
  setWindowTitle(tr8(variables_page_text::kDetailTitle));
  setMaximumWidth(kDetailMaxWidth);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(label(tr8(variables_page_text::kDetailTitle), theme::font(theme::kTitleMedium, true)));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* form = new QVBoxLayout(content);
  form->setContentsMargins(0, 0, 0, 0);
  auto fieldLabel = [&](const char* text) { form->addWidget(label(tr8(text), theme::font(theme::kLabelSmall))); };

  const auto& var = *m_session.variable;
  fieldLabel(variables_page_text::kIdLabel);
  auto* id = label(var.id, monospace(theme::kBodyMedium));
  id->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addWidget(id);

  fieldLabel(variables_page_text::kNameLabel);
  m_name = new QLineEdit(var.name);
  m_name->setPlaceholderText(tr8(variables_page_text::kNameHint));
  form->addWidget(m_name);

  fieldLabel(variables_page_text::kTypeLabel);
  m_type = new QComboBox;
  for (VariableType t : {VariableType::string, VariableType::number, VariableType::boolean, VariableType::list})
    m_type->addItem(variableTypeName(t), static_cast<int>(t));
  m_type->setCurrentIndex(static_cast<int>(var.type));
  form->addWidget(m_type);

  fieldLabel(variables_page_text::kValueLabel);
  m_valueLine = new QLineEdit;
  m_valueLine->setPlaceholderText(tr8(variables_page_text::kValueHint));
  m_valueLines = new QPlainTextEdit;
  m_valueLines->setPlaceholderText(tr8(variables_page_text::kValueHint));
  m_valueLines->setFixedHeight(QFontMetrics(m_valueLines->font()).lineSpacing() * 2 + 12);
  form->addWidget(m_valueLine);
  form->addWidget(m_valueLines);
  setValueText(variableValueToString(var.value()));
  form->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  scroll->setMinimumHeight(std::min(content->sizeHint().height(), kDetailMaxContentHeight));

  auto* buttons = new QHBoxLayout;
  m_clear = new QPushButton(tr8(variables_page_text::kClearValueTip));
  m_delete = new QPushButton(tr8(variables_page_text::kDelete));
  // A text button, so the error colour reads as the label's own.
  m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                              .arg(theme::kError.name()));
  m_save = new QPushButton(tr8(variables_page_text::kSave));
  m_save->setDefault(true);
  buttons->addWidget(m_clear);
  buttons->addStretch(1);
  buttons->addWidget(m_delete);
  buttons->addWidget(m_save);
  outer->addLayout(buttons);
  updateValueField();
  resize(kDetailMaxWidth, sizeHint().height());

  connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
    const QString text = valueText();
    if (m_controller) m_controller->setDetailType(m_session, static_cast<VariableType>(m_type->itemData(index).toInt()));
    updateValueField();
    setValueText(text);
  });
  connect(m_save, &QPushButton::clicked, this, [this] {
    if (m_controller) m_controller->applyAndSave(m_session, m_name->text(), valueText());
    accept();
  });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    // The field and the variable are emptied; the dialog stays open.
    m_session.variable->setValue(JsonPtr());
    setValueText(QString());
    if (m_controller) m_controller->detailClearValue(m_session);
  });
  connect(m_delete, &QPushButton::clicked, this, [this] { startDetached(handleDelete(), QStringLiteral("variable delete")); });
}

QString VariableDetailDialog::valueText() const {
  return m_session.variable->type == VariableType::list ? m_valueLines->toPlainText() : m_valueLine->text();
}

void VariableDetailDialog::setValueText(const QString& text) {
  m_valueLine->setText(text);
  m_valueLines->setPlainText(text);
}

void VariableDetailDialog::updateValueField() {
  const bool list = m_session.variable->type == VariableType::list;
  m_valueLine->setVisible(!list);
  m_valueLines->setVisible(list);
}

QCoro::Task<void> VariableDetailDialog::handleDelete() {
  QPointer<VariableDetailDialog> self(this);
  QPointer<VariablesPageController> controller = m_controller;
  if (!controller) co_return;
  const VariableDetailSession session = m_session;
  const bool deleted = co_await controller->detailDelete(session);
  if (deleted && self) self->accept();
}

// ---- The page ----

VariablesPage::VariablesPage(VariablesPageArgs args, QWidget* parent, VariablesPageConfirmations* confirmations)
    : QWidget(parent) {
  if (!confirmations) {
    m_ownConfirmations = std::make_unique<DialogVariablesConfirmations>(this);
    confirmations = m_ownConfirmations.get();
  }
  m_controller = std::make_unique<VariablesPageController>(std::move(args), confirmations);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("variablesHeader"));
  bar->setStyleSheet(QStringLiteral("#variablesHeader { background-color: %1; }").arg(theme::appBarTheme().background.name()));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  barLayout->addWidget(label(tr8(variables_page_text::kTitle), theme::font(theme::kTitleLarge, true)));
  v->addWidget(bar);

  if (!m_controller->layout()) {
    auto* empty = new QVBoxLayout;
    empty->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(glyphIcon(kIconStorage, theme::kOnSurfaceVariant, kEmptyIconSize).pixmap(kEmptyIconSize, kEmptyIconSize));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    auto* text = label(tr8(variables_page_text::kNoLayout), theme::font(theme::kBodyLarge));
    text->setAlignment(Qt::AlignCenter);
    empty->addWidget(text);
    empty->addStretch(1);
    v->addLayout(empty, 1);
    return;
  }
  m_scroll = new QScrollArea;
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  v->addWidget(m_scroll, 1);
  connect(m_controller.get(), &VariablesPageController::changed, this, &VariablesPage::rebuild, Qt::QueuedConnection);
  connect(m_controller.get(), &VariablesPageController::expandedSectionChanged, this, [this] {
    m_closedGroups.clear();
    rebuild();
  }, Qt::QueuedConnection);
  rebuild();
}

VariablesPage::~VariablesPage() = default;

int VariablesPage::columnsPerRow() const {
  const int available = (m_scroll ? m_scroll->viewport()->width() : width()) - 3 * theme::kSpacing;
  return std::max(1, (available + kColumnGap) / (kColumnWidth + kColumnGap));
}

void VariablesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_scroll && columnsPerRow() != m_builtColumns) rebuild();
}

void VariablesPage::mousePressEvent(QMouseEvent* event) {
  // A tap on the background outside the sections closes the open one.
  m_controller->closeSections();
  QWidget::mousePressEvent(event);
}

void VariablesPage::rebuild() {
  if (!m_scroll) return;
  m_builtColumns = columnsPerRow();
  const int scrollValue = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("variablesList"));
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  v->setSpacing(theme::kSpacingSmall);
  const auto overview = m_controller->overview();
  for (const auto& page : overview.pages) v->addWidget(buildPageSection(page));
  v->addWidget(buildUngroupedSection(overview.ungrouped));
  v->addStretch(1);
  m_scroll->setWidget(content);
  m_scroll->verticalScrollBar()->setValue(scrollValue);
}

QWidget* VariablesPage::bulkMenuButton(const QList<LayoutVariablePtr>& variables) {
  auto* button = new QToolButton;
  button->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, 24));
  button->setAutoRaise(true);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  auto* menu = new QMenu(button);
  QPointer<VariablesPageController> c = m_controller.get();
  menu->addAction(tr8(variables_page_text::kBulkDelete), button, [c, variables] {
    if (c) startDetached(c->bulkDeleteVariables(variables), QStringLiteral("bulk delete"));
  });
  menu->addAction(tr8(variables_page_text::kBulkClear), button, [c, variables] {
    if (c) startDetached(c->bulkClearVariables(variables), QStringLiteral("bulk clear"));
  });
  button->setMenu(menu);
  return button;
}

QWidget* VariablesPage::buildPageSection(const VariablePageSection& section) {
  const bool open = m_controller->expandedSectionKey() == section.pageId;
  const QString key = section.pageId;
  QPointer<VariablesPageController> c = m_controller.get();
  auto s = makeSection(section.title, variableCountText(section.variables().size()), open, true,
                       [c, key, open] { if (c) c->setSectionOpen(key, !open); });
  s.frame->setObjectName(QStringLiteral("pageSection"));
  const auto all = section.variables();
  if (!all.isEmpty()) s.trailing->addWidget(bulkMenuButton(all));
  if (open)
    for (const auto& group : section.groups) s.body->addWidget(buildGroupSection(section.pageId, group));
  return s.frame;
}

QWidget* VariablesPage::buildGroupSection(const QString& pageId, const VariableGroupSection& group) {
  const QString key = pageId + u'\n' + group.key;
  const bool open = !m_closedGroups.contains(key);
  QPointer<VariablesPage> self(this);
  const auto all = group.variables();
  auto s = makeSection(group.title, variableCountText(all.size()), open, false, [self, key, open] {
    if (!self) return;
    if (open) self->m_closedGroups.insert(key);
    else self->m_closedGroups.remove(key);
    QMetaObject::invokeMethod(self, &VariablesPage::rebuild, Qt::QueuedConnection);
  });
  if (!all.isEmpty()) s.trailing->addWidget(bulkMenuButton(all));
  if (!open) return s.frame;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(kColumnGap);
  grid->setVerticalSpacing(kColumnGap);
  const int perRow = std::max(1, m_builtColumns);
  for (int i = 0; i < group.columns.size(); ++i)
    grid->addWidget(buildColumn(group.columns[i]), i / perRow, i % perRow, Qt::AlignTop | Qt::AlignLeft);
  grid->setColumnStretch(perRow, 1);
  s.body->addLayout(grid);
  return s.frame;
}

QWidget* VariablesPage::buildColumn(const VariableComponentColumn& column) {
  auto* frame = new ColumnFrame;
  frame->setObjectName(QStringLiteral("variableColumn"));
  frame->setFixedWidth(kColumnWidth);
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  v->setSpacing(4);
  const int textWidth = kColumnWidth - 2 * theme::kSpacingSmall - 2;
  v->addWidget(elidedLabel(column.componentId, monospace(theme::kBodySmall), textWidth, 2));
  v->addWidget(elidedLabel(column.label, theme::font(theme::kBodyMedium, true), textWidth, 2));
  if (!column.variables.isEmpty()) {
    auto* actions = new QHBoxLayout;
    auto* del = smallTextButton(variables_page_text::kDeleteAll);
    auto* clr = smallTextButton(variables_page_text::kClearAll);
    QPointer<VariablesPageController> c = m_controller.get();
    const auto vars = column.variables;
    connect(del, &QPushButton::clicked, this, [c, vars] {
      if (c) startDetached(c->bulkDeleteVariables(vars), QStringLiteral("column delete"));
    });
    connect(clr, &QPushButton::clicked, this, [c, vars] {
      if (c) startDetached(c->bulkClearVariables(vars), QStringLiteral("column clear"));
    });
    actions->addWidget(del);
    actions->addWidget(clr);
    actions->addStretch(1);
    v->addLayout(actions);
  }
  for (const auto& variable : column.variables) {
    v->addWidget(gridLine());
    v->addWidget(buildRow(variable));
  }
  return frame;
}

void VariablesPage::addClearAndDelete(QHBoxLayout* into, const LayoutVariablePtr& variable) {
  auto* clear = iconButton(kIconBackspace, variables_page_text::kClearValueTip);
  auto* del = iconButton(kIconDelete, variables_page_text::kDeleteVariableTip);
  QPointer<VariablesPageController> c = m_controller.get();
  connect(clear, &QToolButton::clicked, this, [c, variable] {
    if (c) startDetached(c->clearVariable(variable), QStringLiteral("variable clear"));
  });
  connect(del, &QToolButton::clicked, this, [c, variable] {
    if (c) startDetached(c->deleteVariable(variable), QStringLiteral("variable delete"));
  });
  into->addWidget(clear, 0, Qt::AlignTop);
  into->addWidget(del, 0, Qt::AlignTop);
}

QWidget* VariablesPage::buildRow(const LayoutVariablePtr& variable) {
  QPointer<VariablesPage> self(this);
  auto* row = new ClickFrame([self, variable] { if (self) self->showVariableDetailModal(variable); });
  row->setObjectName(QStringLiteral("variableRow"));
  row->setCursor(Qt::PointingHandCursor);
  auto* v = new QVBoxLayout(row);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  auto* first = new QHBoxLayout;
  const bool isId = variableDisplayNameIsId(*variable);
  const QFont nameFont = isId ? monospace(theme::kBodyMedium) : theme::font(theme::kBodyMedium);
  const int nameWidth = kColumnWidth - 2 * theme::kSpacingSmall - 2 * (kIconSize + 10);
  const QString name = variableDisplayName(*variable);
  first->addWidget(elidedLabel(name, nameFont, nameWidth, 2), 1);
  addClearAndDelete(first, variable);
  v->addLayout(first);
  auto* second = new QHBoxLayout;
  const QFont small = theme::font(theme::kBodySmall);
  const QString typeName = variableTypeName(variable->type);
  const int valueWidth = kColumnWidth - 2 * theme::kSpacingSmall - QFontMetrics(small).horizontalAdvance(typeName) - 12;
  second->addWidget(elidedLabel(variableValueText(variable->value()), small, valueWidth, 1), 1);
  auto* type = label(typeName, theme::font(theme::kLabelSmall));
  type->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSecondary.name()));
  second->addWidget(type);
  v->addLayout(second);
  return row;
}

QWidget* VariablesPage::buildUngroupedSection(const QList<LayoutVariablePtr>& variables) {
  const QString key = tr8(variables_page_text::kUngroupedKey);
  const bool open = m_controller->expandedSectionKey() == key;
  QPointer<VariablesPageController> c = m_controller.get();
  auto s = makeSection(tr8(variables_page_text::kUngrouped), variableCountText(variables.size()), open, true,
                       [c, key, open] { if (c) c->setSectionOpen(key, !open); });
  s.frame->setObjectName(QStringLiteral("ungroupedSection"));
  auto* add = iconButton(kIconAdd, variables_page_text::kAddVariableTip);
  add->setObjectName(QStringLiteral("addVariableButton"));
  connect(add, &QToolButton::clicked, this, [c] { if (c) c->addUngroupedVariable(); });
  s.trailing->addWidget(add);
  if (!variables.isEmpty()) s.trailing->addWidget(bulkMenuButton(variables));
  if (!open) return s.frame;
  if (variables.isEmpty()) {
    auto* hint = label(tr8(variables_page_text::kUngroupedHint), theme::font(theme::kBodySmall));
    hint->setWordWrap(true);
    s.body->addWidget(hint);
  }
  for (const auto& variable : variables) {
    s.body->addWidget(buildUngroupedTile(variable));
    s.body->addWidget(gridLine());
  }
  return s.frame;
}

QWidget* VariablesPage::buildUngroupedTile(const LayoutVariablePtr& variable) {
  QPointer<VariablesPage> self(this);
  auto* tile = new ClickFrame([self, variable] { if (self) self->showVariableDetailModal(variable); });
  tile->setObjectName(QStringLiteral("ungroupedTile"));
  tile->setCursor(Qt::PointingHandCursor);
  auto* v = new QVBoxLayout(tile);
  v->setContentsMargins(theme::kSpacingSmall, 4, theme::kSpacingSmall, 4);
  v->setSpacing(2);
  const int textWidth = std::max(200, m_builtColumns * (kColumnWidth + kColumnGap) - 3 * kIconSize);
  auto* first = new QHBoxLayout;
  const QString name = variable->name.trimmed().isEmpty() ? variable->id : variable->name;
  first->addWidget(elidedLabel(name, theme::font(theme::kBodyMedium, true), textWidth, 2), 1);
  addClearAndDelete(first, variable);
  v->addLayout(first);
  v->addWidget(elidedLabel(tr8(variables_page_text::kIdPrefix) + variable->id, monospace(theme::kBodySmall), textWidth, 1));
  auto* last = new QHBoxLayout;
  last->addWidget(elidedLabel(variableValueText(variable->value()), theme::font(theme::kBodySmall), textWidth, 2), 1);
  auto* type = label(variableTypeName(variable->type), theme::font(theme::kLabelSmall));
  type->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSecondary.name()));
  last->addWidget(type, 0, Qt::AlignBottom);
  v->addLayout(last);
  return tile;
}

VariableDetailDialog* VariablesPage::showVariableDetailModal(const LayoutVariablePtr& variable) {
  if (!variable) return nullptr;
  auto* dialog = new VariableDetailDialog(m_controller.get(), variable, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  return dialog;
}

}  // namespace brelo::kx7
