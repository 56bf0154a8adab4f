#include "feature/devices/kx7/layout_kits/ui/layout_kit_dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

KitQuestionDialog::KitQuestionDialog(const QString& title, const QString& text, const QString& no,
                                     const QString& yes, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("kitQuestionDialog"));
  setWindowTitle(title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(heading);
  auto* body = new QLabel(text, this);
  body->setObjectName(QStringLiteral("kitQuestionText"));
  body->setWordWrap(true);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  body->setMinimumWidth(360);
  column->addWidget(body);
  if (!no.isEmpty()) {
    m_no = new QPushButton(no, this);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
  }
  m_yes = new QPushButton(yes, this);
  m_yes->setDefault(true);
  connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
  addDialogButtonRow(column, m_no, m_yes);
}

QIcon kitSearchIcon() {
  constexpr int kSearchIconSize = 20;
  return glyphIcon(kIconSearch, theme::kSecondaryText, kSearchIconSize);
}

QCoro::Task<bool> askKitQuestion(QPointer<QWidget> parent, QString title, QString text, QString no, QString yes) {
  auto* dialog = new KitQuestionDialog(title, text, no, yes, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const int code = co_await showDialogAndWait(dialog);
  co_return code == QDialog::Accepted;
}

QCoro::Task<void> showKitNotice(QPointer<QWidget> parent, QString title, QString text, QString ok) {
  auto* dialog = new KitQuestionDialog(title, text, QString(), ok, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  co_await showDialogAndWait(dialog);
}

}  // namespace brelo::kx7
