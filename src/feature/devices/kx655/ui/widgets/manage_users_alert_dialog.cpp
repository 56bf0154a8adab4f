#include "feature/devices/kx655/ui/widgets/manage_users_alert_dialog.h"

#include <tuple>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx655/accounts.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/tab_page.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace manage_users_icons {
constexpr int kUserIconSize = 22;
}  // namespace manage_users_icons
using namespace manage_users_icons;

namespace manage_users_detail {

constexpr int kBarSeconds = 3;

QLabel* errorLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, theme::kError);
  l->setPalette(p);
  l->hide();
  return l;
}

void showError(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace manage_users_detail
using namespace manage_users_detail;

// --- details ---

UserDetailsDialog::UserDetailsDialog(std::shared_ptr<Device> device, bool adding, QString user, QString priv,
                                     QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_adding(adding) {
  setObjectName(QStringLiteral("kx655UserDetails"));
  setWindowTitle(QString::fromLatin1(kUserDetailsTitle));
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kUserDetailsTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_name = new QLineEdit(user, this);
  m_name->setObjectName(QStringLiteral("kx655UserName"));
  m_name->setReadOnly(!adding);
  // The application's outlined fields, each label on its outline and its
  // message line below it.
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kNameField), m_name, this));
  m_nameError = errorLabel(this);
  col->addWidget(m_nameError);
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("kx655UserPassword"));
  m_password->setEchoMode(QLineEdit::Password);
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kPasswordField), m_password, this));
  m_passwordError = errorLabel(this);
  col->addWidget(m_passwordError);
  m_priv = new QComboBox(this);
  m_priv->addItem(QStringLiteral("User"), QString::fromLatin1(kPrivUser));
  m_priv->addItem(QStringLiteral("Admin"), QString::fromLatin1(kPrivAdmin));
  const int start = m_priv->findData(priv.isEmpty() ? QString::fromLatin1(kPrivAdmin) : priv);
  m_priv->setCurrentIndex(start < 0 ? 1 : start);
  col->addWidget(styledField(theme::FieldStyle::outlined, QString::fromLatin1(kPrivilegeField), m_priv, this));
  auto* cancel = new QPushButton(QString::fromLatin1(kCancel), this);
  inErrorColour(cancel);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  m_submit = new QPushButton(QString::fromLatin1(kSubmit), this);
  m_submit->setObjectName(QStringLiteral("kx655UserSubmit"));
  connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
  addDialogButtonRow(col, cancel, m_submit);
}

void UserDetailsDialog::submit() {
  const UserDetailsCheck check = checkUserDetails(*m_device, m_adding, m_name->text(), m_password->text());
  showError(m_nameError, check.nameError);
  showError(m_passwordError, check.passwordError);
  if (!check.ok()) return;
  m_result = Result{m_name->text(), m_password->text(), m_priv->currentData().toString()};
  accept();
}

// --- list ---

ManageUsersAlertDialog::ManageUsersAlertDialog(std::shared_ptr<Device> device, QPointer<PageContext> context,
                                               QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_context(std::move(context)) {
  setObjectName(QStringLiteral("kx655ManageUsers"));
  setWindowTitle(QString::fromLatin1(kManageUsersTitle));
  m_device->pauseTimer = true;
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromLatin1(kManageUsersTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_rows = new QVBoxLayout;
  col->addLayout(m_rows);
  col->addStretch(1);
  auto* back = new QPushButton(QString::fromLatin1(kBack), this);
  connect(back, &QPushButton::clicked, this, &QDialog::accept);
  m_add = new QPushButton(QString::fromLatin1(kAddUser), this);
  m_add->setObjectName(QStringLiteral("kx655AddUser"));
  connect(m_add, &QPushButton::clicked, this, [this] { startDetached(addUser(), QStringLiteral("KX655 add user")); });
  addDialogButtonRow(col, back, m_add);
  redrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

ManageUsersAlertDialog::~ManageUsersAlertDialog() { m_device->pauseTimer = false; }

QStringList ManageUsersAlertDialog::names() const {
  QStringList out;
  for (QLabel* l : m_names) out << l->text();
  return out;
}

void ManageUsersAlertDialog::redraw() {
  clearLayout(m_rows);
  m_edits.clear();
  m_deletes.clear();
  m_names.clear();
  for (const Account& a : accountList(*m_device)) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(a.user, row);
    name->setFont(theme::font(theme::kBodyLarge));
    auto* role = new QLabel(a.label(), row);
    role->setFont(theme::font(theme::kBodySmall));
    auto* edit = new QPushButton(row);
    edit->setObjectName(QStringLiteral("kx655EditUser_") + a.user);
    auto* del = new QPushButton(row);
    del->setObjectName(QStringLiteral("kx655DeleteUser_") + a.user);
    // Icon buttons: a pencil and a bin, the bin in the error colour; faded
    // while disabled.
    edit->setFlat(true);
    del->setFlat(true);
    const QColor off = theme::kDisabledContent;
    for (auto [b, glyph, colour] : {std::tuple{edit, kIconEdit, theme::kOnSurface}, std::tuple{del, kIconDelete, theme::kError}}) {
      QIcon icon;
      icon.addPixmap(glyphIcon(glyph, colour, kUserIconSize).pixmap(kUserIconSize, kUserIconSize), QIcon::Normal);
      icon.addPixmap(glyphIcon(glyph, off, kUserIconSize).pixmap(kUserIconSize, kUserIconSize), QIcon::Disabled);
      b->setIcon(icon);
      b->setIconSize(QSize(kUserIconSize, kUserIconSize));
      b->setStyleSheet(QStringLiteral("QPushButton{padding:4px 8px;background:transparent;}"));
    }
    const bool locked = accountLocked(*m_device, a.user);
    edit->setEnabled(!locked);
    del->setEnabled(!locked);
    const QString user = a.user, priv = a.priv;
    connect(edit, &QPushButton::clicked, this, [this, user, priv] { startDetached(editUser(user, priv), QStringLiteral("KX655 edit user")); });
    connect(del, &QPushButton::clicked, this, [this, user] { startDetached(deleteUser(user), QStringLiteral("KX655 delete user")); });
    line->addWidget(name, 1);
    line->addWidget(role);
    line->addWidget(edit);
    line->addWidget(del);
    m_rows->addWidget(row);
    m_edits << edit;
    m_deletes << del;
    m_names << name;
  }
}

QCoro::Task<void> ManageUsersAlertDialog::addUser() {
  if (accountsFull(*m_device)) {
    showRSnackbar(QString::fromLatin1(kMaxUsersText), kBarSeconds);
    co_return;
  }
  const QString none;
  co_await writeDetails(true, none, none);
}

QCoro::Task<void> ManageUsersAlertDialog::editUser(QString user, QString priv) {
  return writeDetails(false, std::move(user), std::move(priv));
}

QCoro::Task<void> ManageUsersAlertDialog::writeDetails(bool adding, QString user, QString priv) {
  QPointer<ManageUsersAlertDialog> self(this);
  const std::shared_ptr<Device> device = m_device;
  m_details = new UserDetailsDialog(device, adding, user, priv, this);
  QPointer<UserDetailsDialog> details = m_details;
  co_await showDialogAndWait(details.data());
  if (!self || !details) co_return;
  const auto result = details->result();
  details->deleteLater();
  if (result) {
    const QString action = QString::fromLatin1(adding ? actions::kAdd : actions::kEdit);
    // An edit keeps the account's name.
    const QString name = adding ? result->user : user;
    co_await device->manageAccount(action, name, result->password, result->priv, m_context);
  }
  if (!self) co_return;
  redraw();
  Q_EMIT changed();
}

QCoro::Task<void> ManageUsersAlertDialog::deleteUser(QString user) {
  QPointer<ManageUsersAlertDialog> self(this);
  const std::shared_ptr<Device> device = m_device;
  const QString action = QString::fromLatin1(actions::kDelete);
  co_await device->manageAccount(action, user, std::nullopt, std::nullopt, m_context);
  device->refresh.increment();
  if (!self) co_return;
  redraw();
  Q_EMIT changed();
}

}  // namespace brelo::kx655
