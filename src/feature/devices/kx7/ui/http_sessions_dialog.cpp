#include "feature/devices/kx7/ui/http_sessions_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx7/ui/connection_dialog_parts.h"
#include "widgets/spinner.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace hsTexts = http_sessions_texts;
namespace hsParts = connection_dialog_parts;
using hsParts::Glyph;

namespace {

constexpr int kHsWidth = 600;
constexpr int kHsHeight = 500;
constexpr int kHsMessageMs = 4000;
const QColor kHsBlue = theme::kBlue;
const QColor kHsGrey = theme::kGrey;

QString hsText(const char* text) { return QString::fromUtf8(text); }

QString hsEndpoint(const QString& host, int port) { return host + QLatin1Char(':') + QString::number(port); }

QLabel* hsMuted(const QString& text) {
  auto* l = new QLabel(text);
  l->setFont(theme::font(theme::kLabelSmall));
  l->setWordWrap(true);
  l->setStyleSheet(theme::textColourSheet(theme::kHintText));
  return l;
}

QLabel* hsBold(const QString& text) {
  auto* l = new QLabel(text);
  l->setFont(theme::font(theme::kBodyMedium, true));
  return l;
}

QPushButton* hsFlat(const QString& text) {
  auto* b = new QPushButton(text);
  b->setFlat(true);
  b->setAutoDefault(false);
  return b;
}

QFrame* hsDivider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(theme::textColourSheet(theme::kFaintLine));
  return line;
}

// A small window-modal dialog with a title, a body layout and a button row.
struct HsSmallDialog {
  QDialog* dialog;
  QVBoxLayout* body;
  QHBoxLayout* buttons;
};

HsSmallDialog hsSmallDialog(QWidget* parent, const QString& title, const QString& objectName) {
  auto* d = new QDialog(parent);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setObjectName(objectName);
  d->setWindowTitle(title);
  d->setWindowModality(Qt::WindowModal);
  auto* root = new QVBoxLayout(d);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* heading = new QLabel(title);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  root->addWidget(heading);
  auto* body = new QVBoxLayout;
  root->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  root->addLayout(buttons);
  return {d, body, buttons};
}

}  // namespace

HttpSessionsDialog::HttpSessionsDialog(std::shared_ptr<LayoutModel> model, std::function<void()> onMetadataSaved,
                                       QWidget* parent)
    : QDialog(parent), m_controller(std::make_unique<HttpSessionsController>(std::move(model), std::move(onMetadataSaved))) {
  setObjectName(QStringLiteral("httpSessionsDialog"));
  setWindowTitle(hsText(hsTexts::kTitle));
  resize(kHsWidth, kHsHeight);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  QToolButton* add = hsParts::iconButton(Glyph::add, hsText(hsTexts::kAddConnection), hsParts::kTitleIconSize);
  add->setObjectName(QStringLiteral("addConnection"));
  QToolButton* close = hsParts::iconButton(Glyph::close, QString(), hsParts::kTitleIconSize);
  root->addLayout(hsParts::titleRow(hsText(hsTexts::kTitle), {add, close}));

  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  m_content = new QWidget;
  QWidget* content = m_content;
  m_body = new QVBoxLayout(m_content);
  m_body->setContentsMargins(0, theme::kSpacingSmall, 0, theme::kSpacingSmall);
  content->setObjectName(QStringLiteral("sessionsContent"));
  area->setWidget(m_content);
  root->addWidget(area, 1);

  m_message = new QLabel;
  m_message->setObjectName(QStringLiteral("sessionsMessage"));
  m_message->setVisible(false);
  root->addWidget(m_message);
  m_messageTimer = PreciseTimer::singleShot(this);
  connect(m_messageTimer, &QTimer::timeout, m_message, &QLabel::hide);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* clearAll = hsParts::dangerButton(hsText(hsTexts::kClearAllButton));
  hsParts::setLeadingIcon(clearAll, Glyph::logout);
  clearAll->setObjectName(QStringLiteral("clearAllSessions"));
  m_clearAll = clearAll;
  auto* done = new QPushButton(hsText(hsTexts::kDone));
  done->setAutoDefault(false);
  buttons->addWidget(clearAll);
  buttons->addWidget(done);
  root->addLayout(buttons);

  connect(add, &QToolButton::clicked, this, [this] { showAddConnectionDialog(); });
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(clearAll, &QPushButton::clicked, this, [this] { confirmClearAll(); });
  connect(m_controller.get(), &HttpSessionsController::changed, this, &HttpSessionsDialog::rebuild);
  rebuild();
  startDetached(m_controller->loadStatuses(), QStringLiteral("HTTP sessions load"));
}

HttpSessionsDialog::~HttpSessionsDialog() = default;

void HttpSessionsDialog::rebuild() {
  while (QLayoutItem* item = m_body->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const HttpSessionsController& c = *m_controller;
  m_clearAll->setVisible(!c.loading() && !c.statuses().isEmpty());
  if (c.loading() && c.statuses().isEmpty()) {
    auto* spinner = new CircularSpinner;
    spinner->setColor(theme::kPrimary);
    m_body->addStretch();
    m_body->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addStretch();
    return;
  }
  if (c.statuses().isEmpty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("sessionsEmpty"));
    auto* l = new QVBoxLayout(empty);
    l->addWidget(hsParts::iconLabel(Glyph::http, kHsGrey, 48), 0, Qt::AlignCenter);
    auto* title = new QLabel(hsText(hsTexts::kEmptyTitle));
    title->setFont(theme::font(theme::kBodyLarge));
    l->addWidget(title, 0, Qt::AlignCenter);
    QLabel* hint = hsMuted(hsText(hsTexts::kEmptyHint));
    hint->setWordWrap(false);
    hint->setAlignment(Qt::AlignCenter);
    l->addWidget(hint, 0, Qt::AlignCenter);
    m_body->addStretch();
    m_body->addWidget(empty);
    m_body->addStretch();
    return;
  }
  for (const HttpConnectionStatus& s : c.statuses()) m_body->addWidget(buildCard(s));
  m_body->addStretch();
}

QWidget* HttpSessionsDialog::buildCard(const HttpConnectionStatus& s) {
  const QString key = hsEndpoint(s.host, s.port);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("sessionCard"));
  card->setProperty("endpoint", key);
  card->setStyleSheet(QStringLiteral("QFrame#sessionCard { background: %1; border-radius: 8px; }").arg(theme::withOpacity(theme::kOnSurface, 0.06).name(QColor::HexArgb)));
  auto* root = new QVBoxLayout(card);
  root->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);

  auto* header = new QToolButton;
  header->setObjectName(QStringLiteral("cardHeader"));
  header->setAutoRaise(true);
  header->setCheckable(true);
  header->setChecked(m_expanded.contains(key));
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(4, 4, 4, 4);
  headerLayout->addWidget(s.hasBasicAuth ? hsParts::iconLabel(Glyph::lockClosed, theme::kOnline)
                                         : hsParts::iconLabel(Glyph::lockOpen, kHsGrey));
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(key);
  title->setFont(theme::font(theme::kBodyLarge, true));
  titles->addWidget(title);
  auto* chips = new QHBoxLayout;
  chips->addWidget(hsParts::chip(hsText(hsTexts::kCookiesPrefix) + QString::number(s.cookieCount), s.cookieCount > 0 ? kHsBlue : kHsGrey));
  if (s.hasBasicAuth) chips->addWidget(hsParts::chip(hsText(hsTexts::kBasicAuthChip), theme::kOnline));
  if (s.hasReauthMacro) chips->addWidget(hsParts::chip(hsText(hsTexts::kReauthChip), theme::kWarning));
  chips->addStretch();
  titles->addLayout(chips);
  headerLayout->addLayout(titles, 1);
  header->setMinimumHeight(56);
  root->addWidget(header);

  auto* details = new QWidget;
  details->setObjectName(QStringLiteral("cardDetails"));
  details->setVisible(header->isChecked());
  auto* d = new QVBoxLayout(details);
  d->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);

  auto row = [](QWidget* label, std::initializer_list<QWidget*> actions) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    l->addWidget(label, 1);
    for (QWidget* a : actions) l->addWidget(a);
    return w;
  };
  QPushButton* view = hsFlat(hsText(hsTexts::kView));
  QPushButton* clear = hsFlat(hsText(hsTexts::kClear));
  d->addWidget(row(hsBold(hsText(hsTexts::kCookiesPrefix) + QString::number(s.cookieCount)), {view, clear}));
  d->addWidget(hsDivider());
  QPushButton* editAuth = hsFlat(hsText(hsTexts::kEdit));
  editAuth->setObjectName(QStringLiteral("editBasicAuth"));
  d->addWidget(row(hsBold(hsText(hsTexts::kBasicAuthPrefix) + hsText(s.hasBasicAuth ? hsTexts::kConfigured : hsTexts::kNotSet)), {editAuth}));
  d->addWidget(hsDivider());
  QPushButton* editReauth = hsFlat(hsText(hsTexts::kEdit));
  editReauth->setObjectName(QStringLiteral("editReauth"));
  const QString macroLine = hsText(hsTexts::kReauthMacroPrefix) + m_controller->macroName(s.reauthMacroId).value_or(hsText(hsTexts::kNotSet));
  QLabel* macro = hsBold(macroLine);
  macro->setObjectName(QStringLiteral("reauthMacroLine"));
  macro->setTextFormat(Qt::PlainText);
  // A long macro name is cut to the room beside its button.
  macro->setText(macro->fontMetrics().elidedText(macroLine, Qt::ElideRight, kHsWidth - 4 * theme::kSpacing - 80));
  macro->setToolTip(macroLine);
  d->addWidget(row(macro, {editReauth}));
  d->addWidget(hsDivider());
  QPushButton* remove = hsParts::dangerButton(hsText(hsTexts::kRemove), nullptr, theme::kRed);
  hsParts::setLeadingIcon(remove, Glyph::remove);
  auto* removeRow = new QHBoxLayout;
  removeRow->addStretch();
  removeRow->addWidget(remove);
  d->addLayout(removeRow);
  root->addWidget(details);

  const QString host = s.host;
  const int port = s.port;
  connect(header, &QToolButton::toggled, this, [this, details, key](bool on) {
    details->setVisible(on);
    if (on) {
      m_expanded.insert(key);
    } else {
      m_expanded.remove(key);
    }
  });
  connect(view, &QPushButton::clicked, this, [this, host, port] { showCookiesDialog(host, port); });
  connect(clear, &QPushButton::clicked, this, [this, host, port] { clearCookies(host, port); });
  connect(editAuth, &QPushButton::clicked, this, [this, host, port] { showBasicAuthDialog(host, port); });
  connect(editReauth, &QPushButton::clicked, this, [this, host, port] { showReauthMacroDialog(host, port); });
  connect(remove, &QPushButton::clicked, this, [this, host, port] { confirmRemoveConnection(host, port); });
  return card;
}

void HttpSessionsDialog::expandCard(const QString& key) {
  m_expanded.insert(key);
  rebuild();
}

void HttpSessionsDialog::showMessage(const QString& text) {
  m_message->setText(text);
  m_message->show();
  m_messageTimer->start(kHsMessageMs);
}

QString HttpSessionsDialog::messageText() const { return m_message->isVisible() ? m_message->text() : QString(); }

QDialog* HttpSessionsDialog::showAddConnectionDialog() {
  HsSmallDialog s = hsSmallDialog(this, hsText(hsTexts::kAddTitle), QStringLiteral("addConnectionDialog"));
  auto* host = new QLineEdit;
  host->setObjectName(QStringLiteral("hostField"));
  auto* port = new QLineEdit(hsText(hsTexts::kPortDefault));
  port->setObjectName(QStringLiteral("portField"));
  port->setInputMethodHints(Qt::ImhDigitsOnly);
  // The application's outlined fields, each label on its outline and its
  // line below it.
  s.body->addWidget(styledField(theme::FieldStyle::outlined, hsText(hsTexts::kHost), host));
  s.body->addWidget(hsMuted(hsText(hsTexts::kHostExample)));
  s.body->addWidget(styledField(theme::FieldStyle::outlined, hsText(hsTexts::kPort), port));
  s.body->addWidget(hsMuted(hsText(hsTexts::kPortHint)));
  QPushButton* cancel = hsFlat(hsText(hsTexts::kCancel));
  auto* addButton = new QPushButton(hsText(hsTexts::kAdd));
  addButton->setObjectName(QStringLiteral("addButton"));
  s.buttons->addWidget(cancel);
  s.buttons->addWidget(addButton);
  QDialog* d = s.dialog;
  connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  connect(addButton, &QPushButton::clicked, d, [this, d, host, port] {
    const QString h = host->text();
    const QString p = port->text();
    d->accept();
    startDetached(m_controller->addConnection(h, p), QStringLiteral("HTTP sessions add"));
  });
  d->resize(360, d->sizeHint().height());
  d->open();
  return d;
}

QDialog* HttpSessionsDialog::showCookiesDialog(const QString& host, int port) {
  HsSmallDialog s = hsSmallDialog(this, hsText(hsTexts::kCookiesFor).arg(host, QString::number(port)),
                                  QStringLiteral("cookiesDialog"));
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("cookieList"));
  auto* rows = new QVBoxLayout(list);
  auto* area = new QScrollArea;
  area->setFixedSize(400, 300);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(list);
  s.body->addWidget(area);
  auto* done = new QPushButton(hsText(hsTexts::kDone));
  s.buttons->addWidget(done);
  QDialog* d = s.dialog;
  connect(done, &QPushButton::clicked, d, &QDialog::accept);
  QPointer<QWidget> guard(list);
  auto fill = [](QPointer<QWidget> guard, QVBoxLayout* rows, QCoro::Task<QList<QNetworkCookie>> pending) -> QCoro::Task<void> {
    const QList<QNetworkCookie> cookies = co_await std::move(pending);
    // The dialog may have been closed while the jar was read.
    if (!guard) co_return;
    if (cookies.isEmpty()) rows->addWidget(new QLabel(hsText(hsTexts::kNoCookies)));
    for (const QNetworkCookie& c : cookies) {
      auto* row = new QWidget;
      auto* l = new QHBoxLayout(row);
      l->setContentsMargins(0, 2, 0, 2);
      auto* text = new QVBoxLayout;
      QLabel* name = hsBold(QString::fromUtf8(c.name()));
      name->setTextFormat(Qt::PlainText);
      text->addWidget(name);
      QLabel* value = hsMuted(HttpSessionsController::cookieValueShown(QString::fromUtf8(c.value())));
      value->setObjectName(QStringLiteral("cookieValue"));
      value->setTextFormat(Qt::PlainText);
      text->addWidget(value);
      l->addLayout(text, 1);
      if (c.expirationDate().isValid())
        l->addWidget(hsMuted(hsText(hsTexts::kExpires) + c.expirationDate().toLocalTime().toString(Qt::ISODate)));
      rows->addWidget(row);
    }
    rows->addStretch();
  };
  startDetached(fill(guard, rows, m_controller->cookies(host, port)), QStringLiteral("HTTP sessions cookies"));
  d->open();
  return d;
}

void HttpSessionsDialog::clearCookies(const QString& host, int port) {
  QPointer<HttpSessionsDialog> self(this);
  auto run = [](QPointer<HttpSessionsDialog> self, QString host, int port) -> QCoro::Task<void> {
    co_await self->m_controller->clearCookies(host, port);
    if (self) self->showMessage(hsText(hsTexts::kCookiesCleared).arg(host, QString::number(port)));
  };
  startDetached(run(self, host, port), QStringLiteral("HTTP sessions clear cookies"));
}

QDialog* HttpSessionsDialog::showBasicAuthDialog(const QString& host, int port) {
  HsSmallDialog s = hsSmallDialog(this, hsText(hsTexts::kBasicAuthFor).arg(host, QString::number(port)),
                                  QStringLiteral("basicAuthDialog"));
  auto* user = new QLineEdit(m_controller->username(host, port).value_or(QString()));
  user->setObjectName(QStringLiteral("usernameField"));
  // The stored password never comes back into a field.
  auto* password = new QLineEdit;
  password->setObjectName(QStringLiteral("passwordField"));
  password->setEchoMode(QLineEdit::Password);
  const bool kept = m_controller->hasPassword(host, port);
  if (kept) password->setPlaceholderText(hsText(hsTexts::kPasswordKept));
  // The application's outlined fields, each label on its outline.
  s.body->addWidget(styledField(theme::FieldStyle::outlined, hsText(hsTexts::kUsername), user));
  FieldFrame* passwordFrame = styledField(theme::FieldStyle::outlined, hsText(hsTexts::kPassword), password);
  // A kept password's hint shows without focus: the label floats over it.
  passwordFrame->setLabelAlwaysFloats(kept);
  s.body->addWidget(passwordFrame);
  QPushButton* clear = hsFlat(hsText(hsTexts::kClear));
  clear->setObjectName(QStringLiteral("clearButton"));
  QPushButton* cancel = hsFlat(hsText(hsTexts::kCancel));
  auto* save = new QPushButton(hsText(hsTexts::kSave));
  save->setObjectName(QStringLiteral("saveButton"));
  save->setAutoDefault(false);
  s.buttons->insertWidget(0, clear);
  s.buttons->addWidget(cancel);
  s.buttons->addWidget(save);
  QDialog* d = s.dialog;
  connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  connect(clear, &QPushButton::clicked, d, [this, d, host, port] {
    d->accept();
    startDetached(m_controller->clearBasicAuth(host, port), QStringLiteral("HTTP sessions clear auth"));
  });
  connect(save, &QPushButton::clicked, d, [this, d, host, port, user, password] {
    const QString u = user->text();
    const QString p = password->text();
    d->accept();
    startDetached(m_controller->saveBasicAuth(host, port, u, p), QStringLiteral("HTTP sessions save auth"));
  });
  d->resize(380, d->sizeHint().height());
  d->open();
  return d;
}

QDialog* HttpSessionsDialog::showReauthMacroDialog(const QString& host, int port) {
  HsSmallDialog s = hsSmallDialog(this, hsText(hsTexts::kReauthFor).arg(host, QString::number(port)),
                                  QStringLiteral("reauthMacroDialog"));
  QLabel* prompt = new QLabel(hsText(hsTexts::kReauthPrompt));
  prompt->setWordWrap(true);
  s.body->addWidget(prompt);
  const auto macros = m_controller->macros();
  QComboBox* choice = nullptr;
  if (!macros.isEmpty()) {
    choice = new QComboBox;
    choice->setObjectName(QStringLiteral("reauthChoice"));
    choice->addItem(hsText(hsTexts::kNone), QVariant());
    for (const auto& [id, name] : macros) choice->addItem(name, id);
    const std::optional<QString> current = m_controller->reauthMacroId(host, port);
    if (current) {
      const int at = choice->findData(*current);
      if (at >= 0) choice->setCurrentIndex(at);
    }
    // The drop-down carries its label, as the app's other labelled fields do.
    s.body->addWidget(styledField(theme::FieldStyle::outlined, hsText(hsTexts::kReauthLabel), choice));
  } else {
    auto* none = new QLabel(hsText(hsTexts::kNoMacros));
    none->setWordWrap(true);
    none->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
    s.body->addWidget(none);
  }
  s.body->addWidget(hsMuted(hsText(hsTexts::kReauthNote)));
  QPushButton* cancel = hsFlat(hsText(hsTexts::kCancel));
  auto* save = new QPushButton(hsText(hsTexts::kSave));
  save->setObjectName(QStringLiteral("saveButton"));
  save->setAutoDefault(false);
  s.buttons->addWidget(cancel);
  s.buttons->addWidget(save);
  QDialog* d = s.dialog;
  connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  connect(save, &QPushButton::clicked, d, [this, d, host, port, choice] {
    std::optional<QString> id;
    if (choice && choice->currentData().isValid()) id = choice->currentData().toString();
    d->accept();
    startDetached(m_controller->saveReauthMacro(host, port, id), QStringLiteral("HTTP sessions reauth macro"));
  });
  d->resize(420, d->sizeHint().height());
  d->open();
  return d;
}

QDialog* HttpSessionsDialog::confirmRemoveConnection(const QString& host, int port) {
  return hsParts::askDanger(
      this, hsText(hsTexts::kRemoveTitle), hsText(hsTexts::kRemoveMessage).arg(host, QString::number(port)),
      hsText(hsTexts::kCancel), hsText(hsTexts::kRemove), [this, host, port] {
        startDetached(m_controller->removeConnection(host, port), QStringLiteral("HTTP sessions remove"));
      });
}

QDialog* HttpSessionsDialog::confirmClearAll() {
  return hsParts::askDanger(this, hsText(hsTexts::kClearAllTitle), hsText(hsTexts::kClearAllMessage), hsText(hsTexts::kCancel), hsText(hsTexts::kClearAll),
                          [this] { startDetached(m_controller->clearAll(), QStringLiteral("HTTP sessions clear all")); });
}

}  // namespace brelo::kx7
