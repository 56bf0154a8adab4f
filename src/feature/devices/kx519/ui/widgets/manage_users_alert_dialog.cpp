#include "feature/devices/kx519/ui/widgets/manage_users_alert_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/tab_page.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace manage_users_alert_dialog_detail {

QLabel* problemLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFont(theme::font(theme::kBodySmall));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, theme::kError);
  l->setPalette(p);
  l->hide();
  return l;
}

void showProblem(QLabel* label, const std::optional<QString>& problem) {
  label->setText(problem.value_or(QString()));
  label->setVisible(problem.has_value());
}

}  // namespace manage_users_alert_dialog_detail
using namespace manage_users_alert_dialog_detail;

// --- the form ---

UserDetailsDialog::UserDetailsDialog(QString mode, QString name, QString privilege, DevicePtr device, QWidget* parent)
    : QDialog(parent), m_adding(mode == QLatin1String(actions::kAdd)), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx519UserDetails"));
  setWindowTitle(QLatin1String(texts::kUserDetails));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kUserDetails), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_name = new QLineEdit(name, this);
  m_name->setObjectName(QStringLiteral("kx519UserName"));
  m_name->setEnabled(m_adding);
  m_nameProblem = problemLabel(this);
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("kx519UserPassword"));
  m_password->setEchoMode(QLineEdit::Password);
  m_passwordProblem = problemLabel(this);
  m_priv = new QComboBox(this);
  m_priv->setObjectName(QStringLiteral("kx519UserPrivilege"));
  for (const PrivilegeChoice& c : privilegeChoices()) m_priv->addItem(c.label, c.value);
  const QString given = privilege.isEmpty() ? QString::number(kPrivAdmin) : privilege;
  // A level the switch gave that is neither choice is kept until the user picks one.
  if (m_priv->findData(given) < 0) m_priv->addItem(given, given);
  m_priv->setCurrentIndex(m_priv->findData(given));
  // The application's outlined fields, each label on its outline and its
  // problem line below it.
  col->addWidget(styledField(theme::FieldStyle::outlined, QLatin1String(texts::kNameLabel), m_name, this));
  col->addWidget(m_nameProblem);
  col->addWidget(styledField(theme::FieldStyle::outlined, QLatin1String(texts::kPasswordLabel), m_password, this));
  col->addWidget(m_passwordProblem);
  col->addWidget(styledField(theme::FieldStyle::outlined, QLatin1String(texts::kPrivilegeLabel), m_priv, this));
  m_cancel = new QPushButton(QLatin1String(texts::kCancel), this);
  inErrorColour(m_cancel);
  m_submit = new QPushButton(QLatin1String(texts::kSubmit), this);
  m_submit->setDefault(true);
  addDialogButtonRow(col, m_cancel, m_submit);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
  resize(380, 300);
}

void UserDetailsDialog::submit() {
  const AccountFormProblems problems = accountFormProblems(*m_device, m_adding, m_name->text(), m_password->text());
  showProblem(m_nameProblem, problems.name);
  showProblem(m_passwordProblem, problems.password);
  if (!problems.ok()) return;
  m_result = UserDetails{m_name->text(), m_password->text(), m_priv->currentData().toString()};
  accept();
}

// --- the list ---

ManageUsersAlertDialog::ManageUsersAlertDialog(DevicePtr device, PageContext* messages, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_messages(messages) {
  setObjectName(QStringLiteral("kx519ManageUsers"));
  setWindowTitle(QLatin1String(texts::kManageUsers));
  m_device->pauseTimer = true;
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(texts::kManageUsers), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_rows = new QVBoxLayout;
  col->addLayout(m_rows);
  col->addStretch(1);
  m_back = new QPushButton(QLatin1String(texts::kBack), this);
  m_add = new QPushButton(QLatin1String(texts::kAddUser), this);
  m_add->setObjectName(QStringLiteral("kx519AddUser"));
  addDialogButtonRow(col, m_back, m_add);
  connect(m_back, &QPushButton::clicked, this, &QDialog::accept);
  // Polling resumes as soon as the list is closed, not when it is deleted.
  connect(this, &QDialog::finished, this, [this] { m_device->pauseTimer = false; });
  connect(m_add, &QPushButton::clicked, this, [this] { startAdd(); });
  new RedrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
  resize(420, 380);
}

ManageUsersAlertDialog::~ManageUsersAlertDialog() { m_device->pauseTimer = false; }

void ManageUsersAlertDialog::redraw() {
  clearLayout(m_rows);
  m_names.clear();
  m_edit.clear();
  m_delete.clear();
  const Json& users = cachedUsers(m_device->settings());
  if (!users.is_array()) return;
  for (const Json& u : users) {
    if (!u.is_object() || !u.contains(keys::kUser) || !u[keys::kUser].is_string()) continue;
    const QString name = QString::fromStdString(u[keys::kUser].get<std::string>());
    const QString priv = u.contains(keys::kPriv) ? QString::fromStdString(u[keys::kPriv].dump()).remove(QLatin1Char('"')) : QString();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(name, row), 1);
    const bool locked = accountLocked(*m_device, name);
    auto* edit = style::glyphButton(style::kEditGlyph, theme::kOnSurface, QLatin1String(actions::kEdit), row);
    auto* del = style::glyphButton(style::kBinGlyph, theme::kError, QLatin1String(actions::kDelete), row);
    edit->setEnabled(!locked);
    del->setEnabled(!locked);
    connect(edit, &QToolButton::clicked, this, [this, name, priv] { startEdit(name, priv); });
    connect(del, &QToolButton::clicked, this, [this, name] { startDelete(name); });
    line->addWidget(edit);
    line->addWidget(del);
    m_rows->addWidget(row);
    m_names << name;
    m_edit.insert(name, edit);
    m_delete.insert(name, del);
  }
}

void ManageUsersAlertDialog::startAdd() {
  if (const std::optional<QString> problem = addAccountProblem(*m_device)) {
    if (isMounted(m_messages)) m_messages->showMessage(*problem);
    return;
  }
  startDetached(runForm(QLatin1String(actions::kAdd), QString(), QString()), QStringLiteral("KX519 add account"));
}

void ManageUsersAlertDialog::startEdit(const QString& user, const QString& priv) {
  startDetached(runForm(QLatin1String(actions::kEdit), user, priv), QStringLiteral("KX519 edit account"));
}

void ManageUsersAlertDialog::startDelete(const QString& user) {
  startDetached(runDelete(user), QStringLiteral("KX519 delete account"));
}

QCoro::Task<void> ManageUsersAlertDialog::runForm(QString mode, QString user, QString priv) {
  QPointer<ManageUsersAlertDialog> self(this);
  auto* form = new UserDetailsDialog(mode, user, priv, m_device, this);
  m_form = form;
  QPointer<UserDetailsDialog> formGuard(form);
  co_await showDialogAndWait(form);
  if (!self || !formGuard) co_return;
  const std::optional<UserDetails> details = formGuard->result();
  formGuard->deleteLater();
  if (!details) co_return;
  const DevicePtr device = m_device;
  const QString name = mode == QLatin1String(actions::kAdd) ? details->user : user;
  const bool ok = co_await device->manageAccount(mode, name, details->password, details->priv, m_messages);
  if (!self) co_return;
  redraw();
  Q_EMIT accountChanged(mode, name, ok);
}

QCoro::Task<void> ManageUsersAlertDialog::runDelete(QString user) {
  QPointer<ManageUsersAlertDialog> self(this);
  const DevicePtr device = m_device;
  const bool ok = co_await device->manageAccount(QLatin1String(actions::kDelete), user, std::nullopt, std::nullopt, m_messages);
  device->refresh.increment();
  if (!self) co_return;
  redraw();
  Q_EMIT accountChanged(QLatin1String(actions::kDelete), user, ok);
}

}  // namespace brelo::kx519
