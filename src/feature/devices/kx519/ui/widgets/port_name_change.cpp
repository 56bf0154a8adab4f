#include "feature/devices/kx519/ui/widgets/port_name_change.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/tab_page.h"
#include "widgets/menu_button.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/theme.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::kx519 {

namespace port_name_change_detail {

// The cached "port_hdmiport" list: one entry per port.
Json roleEntries(const Device& device) {
  const Json& s = device.settings();
  const auto it = s.find(paths::kPortRoles);
  if (it == s.end() || !it->is_object() || !it->contains(keys::kData) || !(*it)[keys::kData].is_object()) return Json::array();
  const Json list = (*it)[keys::kData].value(keys::kPorts, Json::array());
  return list.is_array() ? list : Json::array();
}

struct RoleChoice {
  const char* label;
  const char* value;
};
constexpr RoleChoice kRoleChoices[] = {
    {"Inputs", roles::kInput}, {"Outputs", roles::kOutput}, {"Management", roles::kMgmt}};

// The button shows the role's badge (the word over its icon); the badge lets
// the clicks through to the button.
void styleBadge(QToolButton* b, const QString& role) {
  b->setProperty("role", role);
  b->setAccessibleName(role);
  auto* column = qobject_cast<QVBoxLayout*>(b->layout());
  if (!column) {
    column = new QVBoxLayout(b);
    column->setContentsMargins(0, 2, 0, 2);
  }
  delete b->findChild<QWidget*>(QStringLiteral("kx519RoleBadge"), Qt::FindDirectChildrenOnly);
  QWidget* badge = style::roleBadge(role, b);
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(badge, 0, Qt::AlignCenter);
  b->setFixedHeight(badge->sizeHint().height() + 4);
  // The application's style sheet colours tool buttons, so the role's colour goes in one too.
  b->setStyleSheet(QStringLiteral("QToolButton{color:%1;}").arg(style::roleColour(role).name()));
  hideMenuIndicator(b);
}

}  // namespace port_name_change_detail
using namespace port_name_change_detail;

PortNameField::PortNameField(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  viewport()->setAutoFillBackground(false);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { fitHeight(); });
  fitHeight();
}

int PortNameField::shownLines() const {
  int lines = 0;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
    lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
  return std::max(1, lines);
}

void PortNameField::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  fitHeight();
}

void PortNameField::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitHeight();
}

void PortNameField::fitHeight() {
  // The frame (the theme's border and padding), the document's margin on
  // both sides, and one or two lines of text.
  const QMargins frame = contentsMargins();
  const int chrome = frame.top() + frame.bottom() + 2 * int(document()->documentMargin());
  const int height = fontMetrics().lineSpacing() * std::clamp(shownLines(), 1, 2) + chrome;
  if (height != this->height()) setFixedHeight(height);
}

PortNameChangeModalSwitch::PortNameChangeModalSwitch(DevicePtr device, PageContext* messages, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_messages(messages) {
  setObjectName(QStringLiteral("kx519PortSettings"));
  setWindowTitle(QLatin1String(texts::kPortSettings));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kPortSettings), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* head = new QHBoxLayout;
  auto* port = new QLabel(QLatin1String(texts::kPortHeader), this);
  auto* mode = new QLabel(QLatin1String(texts::kModeHeader), this);
  port->setFont(theme::font(theme::kBodyLarge, true));
  mode->setFont(theme::font(theme::kBodyLarge, true));
  head->addWidget(port);
  head->addStretch(1);
  head->addWidget(mode);
  col->addLayout(head);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  col->addWidget(divider);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* holder = new QWidget(scroll);
  m_rows = new QVBoxLayout(holder);
  scroll->setWidget(holder);
  col->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_reset = new QPushButton(QLatin1String(texts::kReset), this);
  m_reset->setObjectName(QStringLiteral("kx519PortReset"));
  // A text button in the error colour (the style sheet sets button text, not the palette).
  m_reset->setFlat(true);
  m_reset->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  m_save = new QPushButton(QLatin1String(texts::kSave), this);
  m_save->setObjectName(QStringLiteral("kx519PortSave"));
  addCancelButton(this, buttons);
  buttons->addWidget(m_reset);
  buttons->addWidget(m_save);
  col->addLayout(buttons);
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  connect(m_reset, &QPushButton::clicked, this, [this] {
    startDetached(askReset(), QStringLiteral("KX519 port reset question"));
  });
  new RedrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
  // The list takes 40 % of the window's height, the dialog 80 % of its width.
  const QWidget* win = parent ? parent->window() : nullptr;
  if (win && win->width() > 0) {
    scroll->setMinimumHeight(std::max(120, win->height() * 4 / 10));
    resize(win->width() * 8 / 10, sizeHint().height());
  } else {
    resize(560, 520);
  }
}

void PortNameChangeModalSwitch::redraw() {
  const Json entries = roleEntries(*m_device);
  const int count = static_cast<int>(entries.size());
  // The rows are made once; a redraw updates roles and hints and keeps what is typed.
  if (m_fields.size() != count) {
    clearLayout(m_rows);
    m_fields.clear();
    m_roles.clear();
    for (int i = 0; i < count; ++i) {
      auto* row = new QWidget;
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(0, 2, 0, 2);
      auto* label = new QLabel(portLabel(i), row);
      label->setFont(theme::font(theme::kBodySmall));
      label->setMinimumWidth(36);
      auto* field = new PortNameField(descpOf(entries[i]), row);
      field->setObjectName(QStringLiteral("kx519PortName%1").arg(i));
      field->setFont(theme::font(theme::kBodySmall));
      auto* badge = new QToolButton(row);
      badge->setObjectName(QStringLiteral("kx519PortRole%1").arg(i));
      badge->setPopupMode(QToolButton::InstantPopup);
      badge->setAutoRaise(true);
      badge->setFont(theme::font(theme::kLabelSmall));
      badge->setFixedWidth(64);
      auto* menu = new QMenu(badge);
      for (const RoleChoice& c : kRoleChoices) {
        QAction* a = menu->addAction(QLatin1String(c.label));
        const QString value = QLatin1String(c.value);
        connect(a, &QAction::triggered, this, [this, i, value] { chooseRole(i, value); });
      }
      badge->setMenu(menu);
      hideMenuIndicator(badge);
      line->addWidget(label);
      line->addWidget(field, 1);
      line->addWidget(badge);
      m_rows->addWidget(row);
      m_fields.append(field);
      m_roles.append(badge);
    }
    m_rows->addStretch(1);
  }
  for (int i = 0; i < count; ++i) {
    m_fields[i]->setPlaceholderText(descpOf(entries[i]));
    styleBadge(m_roles[i], parsePortMode(entries[i]));
  }
}

void PortNameChangeModalSwitch::chooseRole(int port, const QString& role) {
  startDetached(runRole(port, role), QStringLiteral("KX519 port role"));
}

QCoro::Task<void> PortNameChangeModalSwitch::runRole(int port, QString role) {
  QPointer<PortNameChangeModalSwitch> self(this);
  const DevicePtr device = m_device;
  const Json entries = roleEntries(*device);
  // The cached name, not what is being typed in the field.
  const QString name = port < static_cast<int>(entries.size()) ? descpOf(entries[port]) : QString();
  const bool ok = co_await device->setPortMode(name, port, role);
  if (!self) co_return;
  if (isMounted(m_messages))
    m_messages->showMessage(QLatin1String(ok ? texts::kChangeSuccessful : texts::kChangeFailed));
  device->refresh.increment();
  co_await device->saveRecord();
  if (self) Q_EMIT roleChanged(port, ok);
}

void PortNameChangeModalSwitch::save() {
  if (m_busy) return;
  QStringList names;
  for (PortNameField* f : m_fields) names << f->text();
  m_busy = true;
  startDetached(runSave(names), QStringLiteral("KX519 port names"));
}

QCoro::Task<void> PortNameChangeModalSwitch::runSave(QStringList names) {
  QPointer<PortNameChangeModalSwitch> self(this);
  const DevicePtr device = m_device;
  const PortEditResult result = co_await savePortNames(device, names);
  if (!self) co_return;
  const QString message = result.failed == 0 ? QLatin1String(texts::kPortNamesSaved) + QLatin1String(texts::kForSeparator) +
                                                   device->item.tag
                                             : QLatin1String(texts::kChangeFailed);
  if (!co_await finishChange(message)) co_return;
  Q_EMIT saved();
  accept();
}

QCoro::Task<void> PortNameChangeModalSwitch::askReset() {
  QPointer<PortNameChangeModalSwitch> self(this);
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(texts::kResetConfirm));
  if (self) reset(answer);
}

void PortNameChangeModalSwitch::reset(std::optional<bool> confirmed) {
  if (!confirmed.value_or(false) || m_busy) return;
  m_busy = true;
  startDetached(runReset(), QStringLiteral("KX519 port reset"));
}

QCoro::Task<void> PortNameChangeModalSwitch::runReset() {
  QPointer<PortNameChangeModalSwitch> self(this);
  const DevicePtr device = m_device;
  const bool ok = co_await device->resetPorts();
  if (!self) co_return;
  const QString message = ok ? QLatin1String(texts::kPortNamesResetFor) + device->item.tag : QLatin1String(texts::kChangeFailed);
  if (!co_await finishChange(message)) co_return;
  Q_EMIT resetDone(ok);
  accept();
}

QCoro::Task<bool> PortNameChangeModalSwitch::finishChange(QString message) {
  QPointer<PortNameChangeModalSwitch> self(this);
  const DevicePtr device = m_device;
  if (isMounted(m_messages)) m_messages->showMessage(message);
  device->refresh.increment();
  co_await device->saveRecord();
  if (!self) co_return false;
  m_busy = false;
  m_closedWithPorts = true;
  co_return true;
}

}  // namespace brelo::kx519
