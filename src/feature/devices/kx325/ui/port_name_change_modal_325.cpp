#include "feature/devices/kx325/ui/port_name_change_modal_325.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/theme.h"
#include "widgets/wrapping_line_edit.h"
#include "widgets/shell/dialog_wait.h"

namespace brelo::kx325 {

namespace {

// The window's height when the dialog has no window to follow.
int fallbackWindowHeight(const QWidget* parent) {
  if (parent && parent->window()) return parent->window()->height();
  if (const QScreen* s = QGuiApplication::primaryScreen()) return s->availableSize().height();
  return 800;
}

}  // namespace

PortNameChangeModal325::PortNameChangeModal325(DevicePtr device, PageContext* messages, int windowWidth, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_target(messages), m_landscape(landscapeCheck(windowWidth)) {
  setObjectName(QStringLiteral("kx325PortNames"));
  setWindowTitle(QString::fromLatin1(texts::kPortNamesTitle));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(texts::kPortNamesTitle), this);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  auto* content = new QWidget;
  auto* fields = new QVBoxLayout(content);
  for (const PortNameField& f : portNameFields(*m_device)) {
    auto* label = new QLabel(f.label, content);
    auto* edit = new WrappingLineEdit(f.name, content);
    edit->setObjectName(QStringLiteral("kx325PortName"));
    auto* message = new QLabel(content);
    message->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
    message->hide();
    fields->addWidget(label);
    fields->addWidget(edit);
    fields->addWidget(message);
    m_fields << edit;
    m_messages << message;
    m_keys << f.key;
    m_openedNames << f.name;
    const QString key = f.key;
    connect(edit, &WrappingLineEdit::textEdited, this, [this, key](const QString& text) {
      if (m_landscape) setPortName(*m_device, key, text);
      checkAll();
    });
  }
  fields->addStretch(1);
  // Cancel, Escape, the window's close and the page being left all reject.
  connect(this, &QDialog::rejected, this, [this] {
    if (!m_namesTaken) restoreNames();
  });
  m_list = new QScrollArea(this);
  m_list->setWidgetResizable(true);
  m_list->setWidget(content);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  col->addWidget(m_list, 1);
  // A wide list has its own height; spare room goes below it.
  col->addStretch(0);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  m_reset = new QPushButton(QString::fromLatin1(texts::kReset), this);
  m_reset->setFlat(true);
  m_reset->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kError.name()));
  m_save = new QPushButton(QString::fromLatin1(texts::kSave), this);
  m_save->setDefault(true);
  addCancelButton(this, actions);
  actions->addWidget(m_reset);
  actions->addWidget(m_save);
  col->addLayout(actions);
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  connect(m_reset, &QPushButton::clicked, this, [this] {
    QPointer<PortNameChangeModal325> self(this);
    auto ask = [](QPointer<PortNameChangeModal325> dialog) -> QCoro::Task<void> {
      const std::optional<bool> answer = co_await askConfirmation(dialog.data(), QString::fromLatin1(texts::kResetQuestion));
      if (dialog) dialog->reset(answer);
    };
    startDetached(ask(self), QStringLiteral("KX325 reset names"));
  });
  // The form follows the window: it is laid out again whenever the window
  // that opened it changes its size.
  if (parent && parent->window()) {
    m_window = parent->window();
    m_window->installEventFilter(this);
  }
  followWindow(QSize(windowWidth, fallbackWindowHeight(parent)));
}

void PortNameChangeModal325::followWindow(QSize window) {
  m_landscape = landscapeCheck(window.width());
  if (m_landscape) {
    // Wide: a box 40 % of the window high, with a thin bar always shown.
    m_list->setFixedHeight(window.height() * kWideListShare / 100);
    m_list->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: %1px; background: %2; border-radius: %3px; }"
                       "QScrollBar::handle:vertical { background: %4; border-radius: %3px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
            .arg(kThinScrollBar)
            .arg(theme::withOpacity(theme::kOnSurface, 0.12).name(QColor::HexArgb))
            .arg(kThinScrollBar / 2)
            .arg(theme::kScrollHandle.name(QColor::HexArgb)));
  } else {
    // Narrow: the list takes what the dialog has, with the usual bar.
    m_list->setMinimumHeight(0);
    m_list->setMaximumHeight(QWIDGETSIZE_MAX);
    m_list->verticalScrollBar()->setStyleSheet(QString());
  }
  resize(m_landscape ? std::max(window.width(), kLandscapeWidth) : std::min(window.width(), kLandscapeWidth - 1),
         m_landscape ? m_list->height() + kWideFrameHeight : std::max(kWideFrameHeight, window.height() * 8 / 10));
}

bool PortNameChangeModal325::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::Resize) followWindow(m_window->size());
  return QDialog::eventFilter(watched, event);
}

PortNameChangeModal325::~PortNameChangeModal325() { m_context.setMounted(false); }

void PortNameChangeModal325::checkAll() {
  for (qsizetype i = 0; i < m_fields.size(); ++i) {
    const QString message = validation(m_fields[i]->text());
    m_messages[i]->setText(message);
    m_messages[i]->setVisible(!message.isEmpty());
  }
}

void PortNameChangeModal325::restoreNames() {
  for (qsizetype i = 0; i < m_keys.size(); ++i) setPortName(*m_device, m_keys[i], m_openedNames[i]);
}

void PortNameChangeModal325::save() {
  QStringList names;
  bool valid = true;
  for (WrappingLineEdit* f : m_fields) {
    names << f->text();
    valid = valid && validation(f->text()).isEmpty();
  }
  // A valid form is written and stored by the save below, even if the dialog goes meanwhile.
  if (valid) m_namesTaken = true;
  startDetached(runSave(names), QStringLiteral("KX325 save names"));
}

void PortNameChangeModal325::reset(std::optional<bool> confirmed) {
  if (confirmed.value_or(false)) m_namesTaken = true;
  startDetached(runReset(confirmed), QStringLiteral("KX325 reset names"));
}

QCoro::Task<void> PortNameChangeModal325::runSave(QStringList names) {
  QPointer<PortNameChangeModal325> self(this);
  const DevicePtr device = m_device;
  const PortNamesOutcome out = co_await savePortNames(device, names, &m_context);
  if (!self) co_return;
  for (qsizetype i = 0; i < out.messages.size() && i < m_messages.size(); ++i) {
    m_messages[i]->setText(out.messages[i]);
    m_messages[i]->setVisible(!out.messages[i].isEmpty());
  }
  if (out.closed) {
    if (m_target) m_target->showMessage(out.bar);
    accept();
  }
  Q_EMIT finishedAction();
}

QCoro::Task<void> PortNameChangeModal325::runReset(std::optional<bool> confirmed) {
  QPointer<PortNameChangeModal325> self(this);
  const DevicePtr device = m_device;
  const PortNamesOutcome out = co_await resetPortNames(device, confirmed, &m_context);
  if (!self) co_return;
  if (out.closed) {
    if (m_target) m_target->showMessage(out.bar);
    accept();
  }
  Q_EMIT finishedAction();
}

}  // namespace brelo::kx325
