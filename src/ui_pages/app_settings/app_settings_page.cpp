#include "ui_pages/app_settings/app_settings_page.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/app_settings/app_settings_state.h"
#include "feature/mcp/mcp_listen_section.h"
#include "routes/device_route_guard_state.h"
#include "ui_pages/app_settings/settings_lock_dialogs.h"
#include "widgets/elided_label.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo {

namespace {

constexpr int kMessageMs = 4000;
constexpr int kMaxListWidth = 720;
constexpr int kNavRowIcon = 24;

// A flat button holding a title, a subtitle and a chevron in its own layout:
// a plain button sizes itself by its (empty) text, which squeezed the labels
// below their line height.
class NavRowButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override {
    return layout() ? layout()->sizeHint().expandedTo(minimumSizeHint()) : QPushButton::sizeHint();
  }
  // Never below what the texts need: a page taller than its window gives each
  // row its minimum, and a fixed minimum under the texts' height cut them.
  QSize minimumSizeHint() const override {
    return layout() ? layout()->minimumSize().expandedTo(QSize(0, kRowMinHeight)) : QPushButton::minimumSizeHint();
  }
  bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
  int heightForWidth(int width) const override {
    return layout() ? std::max(kRowMinHeight, layout()->totalHeightForWidth(width)) : QPushButton::heightForWidth(width);
  }
  static constexpr int kRowMinHeight = 56;
};

QLabel* sectionHeader(QVBoxLayout* col, QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFont(theme::font(theme::kTitleSmall, true));
  label->setStyleSheet(QStringLiteral("color: %1; padding-top: 12px;").arg(theme::kPrimary.name()));
  col->addWidget(label);
  return label;
}

QLabel* subtitleLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodySmall));
  label->setStyleSheet(theme::textColourSheet(theme::kHintText));
  return label;
}

// A titled switch row: title and subtitle on the left, the switch on the right.
QCheckBox* switchRow(QVBoxLayout* col, QWidget* parent, const char* title, QLabel** subtitle) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  auto* t = new QLabel(QString::fromUtf8(title), row);
  t->setFont(theme::font(theme::kBodyLarge));
  texts->addWidget(t);
  *subtitle = subtitleLabel(row, {});
  texts->addWidget(*subtitle);
  h->addLayout(texts, 1);
  auto* box = new ToggleSwitch(row);
  box->setAccessibleName(QString::fromUtf8(title));
  h->addWidget(box, 0, Qt::AlignVCenter);
  col->addWidget(row);
  return box;
}

// The theme's outlined field, its label floating onto the outline.
QLineEdit* labelledField(QVBoxLayout* col, QWidget* parent, const char* label) {
  auto* field = new QLineEdit(parent);
  field->setAccessibleName(QString::fromUtf8(label));
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromUtf8(label), field, parent));
  return field;
}

void setTextKeepingCursor(QLineEdit* field, const QString& text) {
  if (field->text() == text) return;
  field->setText(text);
  // A value filled in from outside reads from its start, not scrolled to its tail.
  if (!field->hasFocus()) field->setCursorPosition(0);
}

}  // namespace

AppSettingsPage::AppSettingsPage(QWidget* parent) : AppSettingsPage(McpListenerControl::app(), parent) {}

AppSettingsPage::AppSettingsPage(McpListenerControl& listeners, QWidget* parent)
    : Page(parent), m_state(new AppSettingsState(this)), m_mcp(new McpListenSection(listeners, this)) {
  setWindowTitle(QString::fromLatin1(app_settings_text::kTitle));
  m_state->refreshRouteGuard = []() -> QCoro::Task<void> { co_await DeviceRouteGuardState::refresh(); };
  build();
  connect(m_state, &AppSettingsState::changed, this, &AppSettingsPage::refresh);
  connect(m_state, &AppSettingsState::unlockFieldCleared, this, [this] { m_unlockField->clear(); });
  connect(m_mcp, &McpListenSection::changed, this, &AppSettingsPage::refreshMcp);
  connect(m_mcp, &McpListenSection::fieldsReset, this, [this] {
    setTextKeepingCursor(m_mcpPort, m_mcp->portText);
    setTextKeepingCursor(m_mcpUser, m_mcp->userText);
    setTextKeepingCursor(m_mcpPassword, m_mcp->passwordText);
    m_mcpKeepPassword->setChecked(m_mcp->keepPassword);
    m_mcpPasswordHint->setText(m_mcp->passwordHint());
  });
  connect(m_mcp, &McpListenSection::message, this, [this](const QString& text) { context()->showMessage(text, kMessageMs); });
  refresh();
  refreshMcp();
}

QString AppSettingsPage::title() const { return QString::fromLatin1(app_settings_text::kTitle); }

bool AppSettingsPage::gateShown() const { return m_stack->currentIndex() == 0; }

void AppSettingsPage::start(const RouteArgs&) {
  // Three loads side by side; each checks that the page still exists.
  startDetached(m_state->loadLock(), QStringLiteral("settings lock load"));
  startDetached(m_mcp->load(), QStringLiteral("MCP settings load"));
  startDetached(m_state->loadSingleDevicePrefs(), QStringLiteral("single device prefs"));
  startDetached(m_state->loadDefaultDevicePassword(), QStringLiteral("default device password"));
}

void AppSettingsPage::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  m_stack = new QStackedWidget(this);
  root->addWidget(m_stack);
  m_stack->addWidget(buildGate());
  auto* scroll = new QScrollArea(m_stack);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildList());
  m_stack->addWidget(scroll);
}

QWidget* AppSettingsPage::buildGate() {
  auto* gate = new QScrollArea(this);
  gate->setWidgetResizable(true);
  gate->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(gate);
  auto* outer = new QVBoxLayout(inner);
  outer->addStretch(1);
  auto* box = new QWidget(inner);
  box->setMaximumWidth(360);
  auto* col = new QVBoxLayout(box);
  auto* lock = new QLabel(box);
  lock->setPixmap(glyphIcon(kIconLock, theme::kOnSurface, 48).pixmap(48, 48));
  lock->setAlignment(Qt::AlignCenter);
  col->addWidget(lock);
  auto* title = new QLabel(QString::fromLatin1(app_settings_text::kLockedTitle), box);
  title->setFont(theme::font(theme::kTitleLarge, true));
  title->setAlignment(Qt::AlignCenter);
  col->addWidget(title);
  m_unlockField = labelledField(col, box, app_settings_text::kPassword);
  m_unlockField->setEchoMode(QLineEdit::Password);
  m_unlockError = new QLabel(box);
  m_unlockError->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kError.name()));
  m_unlockError->hide();
  col->addWidget(m_unlockError);
  auto* row = new QHBoxLayout;
  m_backButton = new QPushButton(QString::fromLatin1(app_settings_text::kBack), box);
  m_backButton->setFlat(true);
  m_unlockButton = new QPushButton(QString::fromLatin1(app_settings_text::kUnlock), box);
  m_unlockButton->setDefault(true);
  row->addWidget(m_backButton);
  row->addStretch(1);
  row->addWidget(m_unlockButton);
  col->addLayout(row);
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(box);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(1);
  gate->setWidget(inner);

  auto unlock = [this] { startDetached(m_state->unlock(m_unlockField->text()), QStringLiteral("settings unlock")); };
  connect(m_unlockButton, &QPushButton::clicked, this, unlock);
  connect(m_unlockField, &QLineEdit::returnPressed, this, unlock);
  connect(m_backButton, &QPushButton::clicked, this, [] {
    if (AppShell* shell = AppShell::instance()) shell->pop(std::nullopt);
  });
  return gate;
}

QWidget* AppSettingsPage::buildList() {
  auto* inner = new QWidget(this);
  auto* outer = new QHBoxLayout(inner);
  auto* body = new QWidget(inner);
  body->setMaximumWidth(kMaxListWidth);
  outer->addStretch(1);
  outer->addWidget(body, 100);
  outer->addStretch(1);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);

  sectionHeader(col, body, app_settings_text::kHomeSection);
  m_singleSwitch = switchRow(col, body, app_settings_text::kSingleDeviceTitle, &m_singleSubtitle);
  connect(m_singleSwitch, &QCheckBox::toggled, this, [this](bool on) {
    if (m_refreshing) return;
    startDetached(m_state->setSingleDevice(on), QStringLiteral("single device mode"));
  });
  m_deviceChoice = new QComboBox(body);
  m_deviceChoice->setAccessibleName(QString::fromLatin1(app_settings_text::kDeviceToOpen));
  // The drop-down in the theme's outlined field, its label on the outline.
  QWidget* choiceCaption = styledField(theme::FieldStyle::outlined, QString::fromLatin1(app_settings_text::kDeviceToOpen),
                                       m_deviceChoice, body);
  col->addWidget(choiceCaption);
  connect(m_deviceChoice, &QComboBox::activated, this, [this](int index) {
    const QVariant id = m_deviceChoice->itemData(index);
    startDetached(m_state->chooseDevice(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt),
                  QStringLiteral("device to open"));
  });
  // The caption follows the drop-down's visibility.
  m_deviceChoice->setProperty("caption", QVariant::fromValue<QObject*>(choiceCaption));
  m_noDeviceHint = subtitleLabel(body, QString::fromLatin1(app_settings_text::kNoDeviceHint));
  col->addWidget(m_noDeviceHint);

  sectionHeader(col, body, app_settings_text::kNewDevicesSection);
  m_defaultPassword = labelledField(col, body, app_settings_text::kDefaultPasswordTitle);
  m_defaultPassword->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  col->addWidget(subtitleLabel(body, QString::fromLatin1(app_settings_text::kDefaultPasswordSubtitle)));
  connect(m_defaultPassword, &QLineEdit::editingFinished, this, [this] {
    const QString value = m_defaultPassword->text();
    if (value.isEmpty() || value == m_state->defaultDevicePassword) return;
    startDetached(m_state->saveDefaultDevicePassword(value), QStringLiteral("default device password"));
    context()->showMessage(QString::fromLatin1(app_settings_text::kDefaultPasswordSaved), kMessageMs);
  });

  auto navRow = [this, col, body](ushort icon, const char* title, const char* subtitle, const char* route) {
    auto* button = new NavRowButton(body);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QString::fromLatin1(title));
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 4px; border: none; }"));
    auto* h = new QHBoxLayout(button);
    h->setContentsMargins(4, 6, 4, 6);
    h->setSpacing(theme::kSpacing);
    // The row's leading symbol.
    QLabel* lead = glyphIconLabel(icon, theme::kOnSurface, kNavRowIcon, button);
    lead->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(lead);
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(QString::fromLatin1(title), button);
    t->setFont(theme::font(theme::kBodyLarge));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    // One line beside the leading symbol, cut with an ellipsis when narrow.
    auto* s = new ElidedLabel(QString::fromLatin1(subtitle), button);
    s->setFont(theme::font(theme::kBodySmall));
    s->setStyleSheet(theme::textColourSheet(theme::kHintText));
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(s);
    h->addLayout(texts, 1);
    QLabel* chevron = glyphIconLabel(kIconChevronRight, theme::kOnSurface, kNavRowIcon, button);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(chevron);
    col->addWidget(button);
    m_rows.insert(QString::fromLatin1(route), button);
    const QString name = QString::fromLatin1(route);
    connect(button, &QPushButton::clicked, this, [name] {
      if (AppShell* shell = AppShell::instance()) startDetached(shell->pushNamed(name, {}), QStringLiteral("settings row"));
    });
  };
  sectionHeader(col, body, app_settings_text::kSyncSection);
  navRow(kIconSync, app_settings_text::kSyncTitle, app_settings_text::kSyncSubtitle, app_settings_text::kRouteLocalSync);
  sectionHeader(col, body, app_settings_text::kConfigSection);
  navRow(kIconDataObject, app_settings_text::kRawViewTitle, app_settings_text::kRawViewSubtitle, app_settings_text::kRouteRawConfig);
  navRow(kIconUploadFile, app_settings_text::kRawLoadTitle, app_settings_text::kRawLoadSubtitle, app_settings_text::kRouteLoadRawConfig);

  QLabel* lockSubtitle = nullptr;
  m_lockSwitch = switchRow(col, body, app_settings_text::kLockSwitchTitle, &lockSubtitle);
  lockSubtitle->setText(QString::fromLatin1(app_settings_text::kLockSwitchSubtitle));
  connect(m_lockSwitch, &QCheckBox::clicked, this, [this](bool on) {
    // The switch shows the stored state; the outcome of the action moves it.
    m_refreshing = true;
    m_lockSwitch->setChecked(m_state->lockSwitch);
    m_refreshing = false;
    startDetached(onLockSwitch(on), QStringLiteral("settings lock switch"));
  });
  m_changeLock = new QPushButton(QString::fromLatin1(app_settings_text::kChangeLockPassword), body);
  m_changeLock->setFlat(true);
  m_changeLock->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(theme::kPrimary.name()));
  connect(m_changeLock, &QPushButton::clicked, this,
          [this] { startDetached(changeLockPassword(), QStringLiteral("change lock password")); });
  col->addWidget(m_changeLock, 0, Qt::AlignLeft);

  col->addWidget(buildMcpSection(body));
  col->addStretch(1);
  return inner;
}

QWidget* AppSettingsPage::buildMcpSection(QWidget* parent) {
  auto* section = new QWidget(parent);
  auto* col = new QVBoxLayout(section);
  col->setContentsMargins(0, theme::kSpacingSmall, 0, 0);
  m_mcpSwitch = switchRow(col, section, mcp_section_text::kSwitchTitle, &m_mcpSubtitle);
  connect(m_mcpSwitch, &QCheckBox::clicked, this, [this](bool on) {
    startDetached(m_mcp->onSwitchChanged(on), QStringLiteral("MCP switch"));
  });
  m_mcpBody = new QWidget(section);
  auto* body = new QVBoxLayout(m_mcpBody);
  body->setContentsMargins(0, 0, 0, 0);
  m_mcpHints = new QLabel(m_mcpBody);
  m_mcpHints->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_mcpHints->setWordWrap(true);
  m_mcpHints->setFont(theme::font(theme::kBodySmall));
  body->addWidget(m_mcpHints);
  m_mcpPort = labelledField(body, m_mcpBody, mcp_section_text::kPortLabel);
  m_mcpPort->setValidator(new QIntValidator(0, 99999, m_mcpPort));
  connect(m_mcpPort, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_mcp->portText = text;
    m_mcpHints->setText(m_mcp->urlHints());
  });
  auto* bindTitle = new QLabel(QString::fromLatin1(mcp_section_text::kBindTitle), m_mcpBody);
  bindTitle->setFont(theme::font(theme::kBodyMedium, true));
  body->addWidget(bindTitle);
  m_chipBox = new QWidget(m_mcpBody);
  auto* flow = new ChipFlowLayout(m_chipBox);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  body->addWidget(m_chipBox);
  m_mcpUser = labelledField(body, m_mcpBody, mcp_section_text::kUserLabel);
  connect(m_mcpUser, &QLineEdit::textEdited, this, [this](const QString& text) { m_mcp->userText = text; });
  m_mcpPassword = labelledField(body, m_mcpBody, mcp_section_text::kPasswordLabel);
  m_mcpPassword->setEchoMode(QLineEdit::Password);
  m_mcpPassword->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
  connect(m_mcpPassword, &QLineEdit::textEdited, this, [this](const QString& text) { m_mcp->editPassword(text); });
  m_mcpKeepPassword = new QCheckBox(QString::fromUtf8(mcp_section_text::kKeepPassword), m_mcpBody);
  body->addWidget(m_mcpKeepPassword);
  connect(m_mcpKeepPassword, &QCheckBox::clicked, this, [this](bool on) { m_mcp->setKeepPassword(on); });
  m_mcpPasswordHint = new QLabel(m_mcp->passwordHint(), m_mcpBody);
  m_mcpPasswordHint->setFont(theme::font(theme::kBodySmall));
  m_mcpPasswordHint->setStyleSheet(theme::textColourSheet(theme::kHintText));
  m_mcpPasswordHint->setWordWrap(true);
  body->addWidget(m_mcpPasswordHint);
  // An open eye while the password is hidden, a crossed one while it shows.
  auto* eye = m_mcpPassword->addAction(glyphIcon(kIconVisibility, theme::kOnSurface, 20), QLineEdit::TrailingPosition);
  connect(eye, &QAction::triggered, this, [this, eye] {
    m_mcp->passwordVisible = !m_mcp->passwordVisible;
    m_mcpPassword->setEchoMode(m_mcp->passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
    eye->setIcon(glyphIcon(m_mcp->passwordVisible ? kIconVisibilityOff : kIconVisibility, theme::kOnSurface, 20));
  });
  auto* buttons = new QHBoxLayout;
  // "&" would mark a shortcut key.
  m_mcpSave = new QPushButton(QString::fromLatin1(mcp_section_text::kSaveRestart).replace(QLatin1Char('&'), QStringLiteral("&&")), m_mcpBody);
  m_mcpReset = new QPushButton(QString::fromLatin1(mcp_section_text::kResetCredentials), m_mcpBody);
  m_mcpReset->setFlat(true);
  buttons->addWidget(m_mcpSave);
  buttons->addWidget(m_mcpReset);
  buttons->addStretch(1);
  body->addLayout(buttons);
  connect(m_mcpSave, &QPushButton::clicked, this, [this] { startDetached(m_mcp->apply(), QStringLiteral("MCP save")); });
  connect(m_mcpReset, &QPushButton::clicked, this,
          [this] { startDetached(m_mcp->resetCredentials(), QStringLiteral("MCP credentials reset")); });
  col->addWidget(m_mcpBody);
  return section;
}

void AppSettingsPage::rebuildChips() {
  auto* flow = static_cast<ChipFlowLayout*>(m_chipBox->layout());
  while (QLayoutItem* item = flow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_chips.clear();
  auto addChip = [this, flow](const QString& key, const QString& label, bool selected) {
    auto* chip = new QPushButton(label, m_chipBox);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setEnabled(!m_mcp->busy);
    chip->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %4; border: 1px solid %1; border-radius: 8px;"
                       " padding: 4px 10px; }"
                       "QPushButton:checked { background: %2; color: %3; border-color: %2; }")
            .arg(theme::withOpacity(theme::kOnSurface, 0.5).name(QColor::HexArgb), theme::kPrimary.name(),
                 theme::kOnPrimary.name(), theme::kOnSurface.name()));
    flow->addWidget(chip);
    m_chips.insert(key, chip);
    return chip;
  };
  QPushButton* all = addChip(QString(), QString::fromLatin1(mcp_section_text::kAllInterfaces), m_mcp->bindAll);
  connect(all, &QPushButton::clicked, this, [this](bool on) {
    if (on) m_mcp->selectAllInterfaces();
    else refreshMcp();  // deselecting it does nothing
  });
  for (const QString& host : m_mcp->chipHosts()) {
    QPushButton* chip = addChip(host, m_mcp->chipLabel(host), m_mcp->chipSelected(host));
    connect(chip, &QPushButton::clicked, this, [this, host](bool on) { m_mcp->toggleHost(host, on); });
  }
}

void AppSettingsPage::refresh() {
  m_refreshing = true;
  m_stack->setCurrentIndex(m_state->showGate() ? 0 : 1);
  const bool busy = m_state->unlockBusy;
  m_unlockButton->setEnabled(!busy);
  m_backButton->setEnabled(!busy);
  showButtonBusy(m_unlockButton, busy, QString::fromLatin1(app_settings_text::kUnlock), theme::kPrimary);
  m_unlockError->setText(m_state->unlockError);
  m_unlockError->setVisible(!m_state->unlockError.isEmpty());
  theme::setFieldError(m_unlockField, !m_state->unlockError.isEmpty());

  m_singleSwitch->setChecked(m_state->singleDevice);
  m_singleSwitch->setEnabled(!m_state->singleDeviceLoading);
  m_singleSubtitle->setText(QString::fromUtf8(m_state->singleDeviceLoading ? app_settings_text::kLoading : app_settings_text::kSingleDeviceSubtitle));
  const bool choose = m_state->singleDevice && !m_state->singleDeviceLoading;
  m_deviceChoice->clear();
  for (const DeviceItem& d : m_state->devices) m_deviceChoice->addItem(d.tag, d.id);
  if (const std::optional<int> id = m_state->effectiveSingleDeviceId())
    m_deviceChoice->setCurrentIndex(m_deviceChoice->findData(*id));
  const bool showChoice = choose && !m_state->devices.isEmpty();
  m_deviceChoice->setVisible(showChoice);
  if (auto* caption = qobject_cast<QWidget*>(m_deviceChoice->property("caption").value<QObject*>()))
    caption->setVisible(showChoice);
  m_noDeviceHint->setVisible(choose && m_state->devices.isEmpty());

  if (!m_defaultPassword->hasFocus()) m_defaultPassword->setText(m_state->defaultDevicePassword);
  m_lockSwitch->setChecked(m_state->lockSwitch);
  m_changeLock->setVisible(m_state->lockSwitch);
  m_refreshing = false;
}

void AppSettingsPage::refreshMcp() {
  m_mcpSwitch->setChecked(m_mcp->enabled);
  m_mcpSwitch->setEnabled(!m_mcp->loading && !m_mcp->busy);
  m_mcpSubtitle->setText(m_mcp->switchSubtitle());
  m_mcpBody->setVisible(!m_mcp->loading);
  m_mcpHints->setText(m_mcp->urlHints());
  for (QWidget* w : {static_cast<QWidget*>(m_mcpPort), static_cast<QWidget*>(m_mcpUser),
                     static_cast<QWidget*>(m_mcpPassword), static_cast<QWidget*>(m_mcpKeepPassword),
                     static_cast<QWidget*>(m_mcpSave), static_cast<QWidget*>(m_mcpReset)})
    w->setEnabled(!m_mcp->busy);
  m_mcpKeepPassword->setChecked(m_mcp->keepPassword);
  rebuildChips();
}

QCoro::Task<void> AppSettingsPage::onLockSwitch(bool on) {
  QPointer<AppSettingsPage> self(this);
  if (!on) {
    co_await m_state->disableLock();
    co_return;
  }
  auto* dialog = new EnableSettingsLockDialog(this);
  const std::optional<bool> answer = co_await runLockDialog(dialog);
  if (!answer.value_or(false) || !self) co_return;
  co_await m_state->afterLockEnabled();
  if (!self) co_return;
  // The next opening shows the lock screen.
  if (AppShell* shell = AppShell::instance()) shell->pop(std::nullopt);
}

QCoro::Task<void> AppSettingsPage::changeLockPassword() {
  QPointer<AppSettingsPage> self(this);
  auto* dialog = new ChangeSettingsLockPasswordDialog(this);
  const std::optional<bool> answer = co_await runLockDialog(dialog);
  if (!answer.value_or(false) || !self) co_return;
  co_await m_state->afterPasswordChanged();
  if (self) context()->showMessage(QString::fromLatin1(app_settings_text::kPasswordChanged), kMessageMs);
}

}  // namespace brelo
