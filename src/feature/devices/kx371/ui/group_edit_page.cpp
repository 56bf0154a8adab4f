#include "feature/devices/kx371/ui/group_edit_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/groups.h"
#include "widgets/dialog_button_row.h"
#include "widgets/elided_label.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/message_bar.h"
#include "widgets/icon_font.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx371 {

using namespace group_texts;

namespace group_edit_page_detail {

constexpr int kResetMessageMs = 4000;

QString cardStyle(bool error) {
  return QStringLiteral("QFrame#kx371GroupCard{border:1px solid %1;border-radius:6px;}")
      .arg((error ? theme::kError : theme::kPrimaryContainer.lighter(250)).name());
}

constexpr int kBarIconSize = 24;
constexpr int kDeleteIconSize = 20;

// The bar's actions are icons; their names are the tool tips.
QToolButton* barButton(ushort glyph, const char* tip, QWidget* parent) {
  return glyphToolButton(glyph, theme::kOnSurface, kBarIconSize, QString::fromUtf8(tip), parent);
}

}  // namespace group_edit_page_detail
using namespace group_edit_page_detail;

GroupMessageDialog::GroupMessageDialog(const QString& title, const QString& text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("kx371GroupMessage"));
  setWindowTitle(title);
  auto* column = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(heading);
  auto* body = new QLabel(text, this);
  body->setWordWrap(true);
  column->addWidget(body);
  auto* ok = new QPushButton(QString::fromUtf8(kOk), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  column->addWidget(ok, 0, Qt::AlignRight);
}

EditGroupPortsModal::EditGroupPortsModal(const Device& device, const Json& group, QWidget* parent, QSize screen)
    : QDialog(parent), m_selection(device, group) {
  setObjectName(QStringLiteral("kx371EditGroupPorts"));
  if (screen.isEmpty()) screen = parent && parent->window() ? parent->window()->size() : QSize(800, 600);
  m_sideBySide = screen.width() >= 450;
  const QString name = group.contains(keys::kName) ? jsonValueText(group[keys::kName]) : QString();
  setWindowTitle(QLatin1String(kPortsTitle) + name);
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(kPortsTitle) + name, this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(title);
  auto* body = new QWidget(this);
  body->setFixedHeight(static_cast<int>(screen.height() * 0.6));
  QBoxLayout* columns = m_sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(body)) : new QVBoxLayout(body);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addWidget(buildColumn(keys::kInputs), 1);
  auto* divider = new QFrame(body);
  divider->setFrameShape(m_sideBySide ? QFrame::VLine : QFrame::HLine);
  columns->addWidget(divider);
  columns->addWidget(buildColumn(keys::kOutputs), 1);
  column->addWidget(body, 1);
  m_cancel = new QPushButton(QString::fromUtf8(kCancel), this);
  m_save = new QPushButton(QString::fromUtf8(kSave), this);
  // A text Cancel before the one filled action.
  m_cancel->setFlat(true);
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(column, m_cancel, m_save);
  resize(std::min(screen.width(), 640), static_cast<int>(screen.height() * 0.8));
}

QWidget* EditGroupPortsModal::buildColumn(const char* kind) {
  const bool inputs = QLatin1String(kind) == QLatin1String(keys::kInputs);
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(4, 4, 4, 4);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QLatin1String(inputs ? "Inputs" : "Outputs"), host);
  title->setFont(theme::font(theme::kBodyLarge, true));
  header->addWidget(title);
  header->addStretch();
  auto* all = new QPushButton(QString::fromUtf8(kAll), host);
  auto* none = new QPushButton(QString::fromUtf8(kNone), host);
  // Two small text buttons beside the column's title.
  for (QPushButton* b : {all, none}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFont(theme::font(theme::kLabelMedium));
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
  }
  header->addWidget(all);
  header->addWidget(none);
  m_buttons[inputs ? 0 : 2] = all;
  m_buttons[inputs ? 1 : 3] = none;
  column->addLayout(header);
  auto* scroll = new QScrollArea(host);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  QList<QCheckBox*>& boxes = inputs ? m_inputBoxes : m_outputBoxes;
  for (const GroupPortsSelection::Port& port : m_selection.available(kind)) {
    auto* box = new QCheckBox(port.title, list);
    box->setChecked(m_selection.selected(kind).contains(port.id));
    const int id = port.id;
    connect(box, &QCheckBox::toggled, this, [this, kind, id](bool on) { m_selection.setTicked(kind, id, on); });
    rows->addWidget(box);
    boxes << box;
  }
  rows->addStretch();
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  connect(all, &QPushButton::clicked, this, [this, kind] {
    m_selection.selectAll(kind);
    sync(kind);
  });
  connect(none, &QPushButton::clicked, this, [this, kind] {
    m_selection.selectNone(kind);
    sync(kind);
  });
  return host;
}

void EditGroupPortsModal::sync(const char* kind) {
  const bool inputs = QLatin1String(kind) == QLatin1String(keys::kInputs);
  const QList<QCheckBox*>& boxes = inputs ? m_inputBoxes : m_outputBoxes;
  const QList<GroupPortsSelection::Port>& ports = m_selection.available(kind);
  for (int i = 0; i < boxes.size() && i < ports.size(); ++i) {
    const QSignalBlocker block(boxes[i]);
    boxes[i]->setChecked(m_selection.selected(kind).contains(ports[i].id));
  }
}

QList<QCheckBox*> EditGroupPortsModal::boxes(const char* kind) const {
  return QLatin1String(kind) == QLatin1String(keys::kInputs) ? m_inputBoxes : m_outputBoxes;
}

QPushButton* EditGroupPortsModal::selectButton(const char* kind, bool all) const {
  const bool inputs = QLatin1String(kind) == QLatin1String(keys::kInputs);
  return m_buttons[(inputs ? 0 : 2) + (all ? 0 : 1)];
}

GroupEditPage::GroupEditPage(std::shared_ptr<Device> device, QWidget* parent)
    : Page(parent), m_controller(std::move(device)) {
  setObjectName(QStringLiteral("kx371GroupEditPage"));
  setWindowTitle(QString::fromUtf8(kTitle));
  auto* actions = new QWidget;
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  m_add = barButton(kIconAdd, kAddGroup, actions);
  m_save = barButton(kIconSave, kSaveChanges, actions);
  m_reset = barButton(kIconRefresh, kResetFields, actions);
  row->addWidget(m_add);
  row->addWidget(m_save);
  row->addWidget(m_reset);
  setTopBarActions(actions);
  m_save->setEnabled(false);
  connect(m_add, &QToolButton::clicked, &m_controller, &GroupEditController::addGroup);
  connect(m_save, &QToolButton::clicked, this, &GroupEditPage::runSave);
  connect(m_reset, &QToolButton::clicked, this, [this] {
    m_controller.reset();
    context()->showMessage(QString::fromUtf8(kResetMessage), kResetMessageMs);
  });
  connect(&m_controller, &GroupEditController::hasChangesChanged, m_save, &QToolButton::setEnabled);

  auto* column = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  m_gridHost = new QWidget(scroll);
  auto* hostColumn = new QVBoxLayout(m_gridHost);
  m_grid = new QGridLayout;
  m_grid->setSpacing(8);
  hostColumn->addLayout(m_grid);
  auto* addWide = new QPushButton(QString::fromUtf8(kAddGroup), m_gridHost);
  addWide->setObjectName(QStringLiteral("kx371AddGroupWide"));
  connect(addWide, &QPushButton::clicked, &m_controller, &GroupEditController::addGroup);
  hostColumn->addWidget(addWide);
  hostColumn->addSpacing(16);
  hostColumn->addStretch();
  scroll->setWidget(m_gridHost);
  column->addWidget(scroll);
  connect(&m_controller, &GroupEditController::cardsChanged, this, &GroupEditPage::rebuild);
  rebuild();
}

QString GroupEditPage::title() const { return QString::fromUtf8(kTitle); }

void GroupEditPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const int w = width();
  const int columns = w > 600 ? 3 : w > 400 ? 2 : 1;
  if (columns != m_columns) rebuild();
}

void GroupEditPage::rebuild() {
  const QList<GroupCard>& cards = m_controller.cards();
  // Same cards: refresh marks and port lines in place, so a field keeps its focus.
  if (cards.size() == m_cards.size() && m_columns == (width() > 600 ? 3 : width() > 400 ? 2 : 1)) {
    for (int i = 0; i < cards.size(); ++i) {
      const QString error = m_controller.errorText(i);
      m_cards[i]->setStyleSheet(cardStyle(!error.isEmpty()));
      if (auto* label = m_cards[i]->findChild<QLabel*>(QStringLiteral("error"))) {
        label->setText(error);
        label->setVisible(!error.isEmpty());
      }
      if (auto* label = m_cards[i]->findChild<ElidedLabel*>(QStringLiteral("inputs")))
        label->setFullText(QLatin1String(kInputsLine) + m_controller.portNames(portList(cards[i].group, keys::kInputs), keys::kInputs));
      if (auto* label = m_cards[i]->findChild<ElidedLabel*>(QStringLiteral("outputs")))
        label->setFullText(QLatin1String(kOutputsLine) + m_controller.portNames(portList(cards[i].group, keys::kOutputs), keys::kOutputs));
      if (m_nameFields[i]->text() != cards[i].name) m_nameFields[i]->setText(cards[i].name);
    }
    return;
  }
  for (QWidget* card : m_cards) {
    card->hide();
    card->deleteLater();
  }
  m_cards.clear();
  m_nameFields.clear();
  m_editPorts.clear();
  m_deletes.clear();
  m_columns = width() > 600 ? 3 : width() > 400 ? 2 : 1;
  for (int i = 0; i < cards.size(); ++i) {
    const GroupCard& c = cards[i];
    auto* card = new QFrame(m_gridHost);
    card->setObjectName(QStringLiteral("kx371GroupCard"));
    auto* column = new QVBoxLayout(card);
    if (i != 0) {
      auto* idRow = new QHBoxLayout;
      idRow->addWidget(new QLabel(QLatin1String(kGroupId) + jsonValueText(c.group.value(keys::kId, Json())), card));
      idRow->addStretch();
      auto* del = new QPushButton(card);
      del->setFlat(true);
      del->setIcon(glyphIcon(kIconDelete, theme::kOnSurface, kDeleteIconSize));
      del->setIconSize(QSize(kDeleteIconSize, kDeleteIconSize));
      del->setToolTip(QString::fromUtf8(kDeleteGroup));
      connect(del, &QPushButton::clicked, &m_controller, [this, i] { m_controller.deleteGroup(i); });
      idRow->addWidget(del);
      column->addLayout(idRow);
      m_deletes << del;
    }
    auto* name = new QLineEdit(c.name, card);
    connect(name, &QLineEdit::textEdited, &m_controller, [this, i](const QString& text) { m_controller.nameEdited(i, text); });
    // The theme's outlined field, its label floating onto the outline.
    column->addWidget(styledField(theme::FieldStyle::outlined, QString::fromUtf8(kGroupName), name, card));
    m_nameFields << name;
    auto* error = new QLabel(card);
    error->setObjectName(QStringLiteral("error"));
    error->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
    column->addWidget(error);
    for (const char* kind : {keys::kInputs, keys::kOutputs}) {
      auto* line = new ElidedLabel(card);
      line->setObjectName(QLatin1String(kind));
      line->setMinimumWidth(40);
      line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      column->addWidget(line);
    }
    if (i != 0) {
      auto* edit = new QPushButton(QString::fromUtf8(kEditPorts), card);
      connect(edit, &QPushButton::clicked, this, [this, i] { startDetached(editPorts(i), QStringLiteral("kx371 group ports")); });
      column->addWidget(edit);
      m_editPorts << edit;
    }
    column->addStretch();
    m_grid->addWidget(card, i / m_columns, i % m_columns);
    m_cards << card;
  }
  // Fill in marks and lines.
  rebuild();
}

void GroupEditPage::showMessage(const QString& title, const QString& text) {
  if (!isMounted()) return;
  auto* dialog = new GroupMessageDialog(title, text, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  m_dialog = dialog;
  dialog->setWindowModality(Qt::WindowModal);
  dialog->show();
}

void GroupEditPage::runSave() {
  setFocus();
  const SaveOutcome outcome = m_controller.save();
  showMessage(outcome.title, outcome.text);
}

QCoro::Task<void> GroupEditPage::editPorts(int index) {
  QPointer<GroupEditPage> self(this);
  if (index < 0 || index >= m_controller.cards().size()) co_return;
  auto* dialog = new EditGroupPortsModal(*m_controller.device(), m_controller.cards()[index].group, this);
  m_dialog = dialog;
  QPointer<EditGroupPortsModal> guard(dialog);
  const int result = co_await showDialogAndWait(dialog);
  if (!self || !guard) co_return;
  if (result == QDialog::Accepted) {
    const QSet<int> inputs = guard->selection().selected(keys::kInputs);
    const QSet<int> outputs = guard->selection().selected(keys::kOutputs);
    m_controller.portsChanged(index, inputs, outputs);
  }
  guard->deleteLater();
}

}  // namespace brelo::kx371
