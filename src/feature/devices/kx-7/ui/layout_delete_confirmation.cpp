#include "feature/devices/kx-7/ui/layout_delete_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx-7/pages/layout_selection_actions.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {
constexpr int kDeleteDialogWidth = 400;
// The destructive action's red.
const QColor kDeleteRed{0xF4, 0x43, 0x36};
}  // namespace

LayoutDeleteConfirmationDialog::LayoutDeleteConfirmationDialog(const QString& title, const QString& text,
                                                               QWidget* parent)
    : QDialog(parent),
      m_cancel(new QPushButton(QLatin1String(selection_action_texts::kCancelButton), this)),
      m_delete(new QPushButton(QLatin1String(selection_action_texts::kDeleteButton), this)) {
  setModal(true);
  setWindowTitle(title);
  setFixedWidth(kDeleteDialogWidth);
  const theme::ColorScheme& s = theme::colorScheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* body = new QLabel(text, this);
  body->setWordWrap(true);
  body->setFont(theme::font(theme::kBodyMedium));
  for (QLabel* l : {heading, body}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, s.onPrimaryContainer);
    l->setPalette(p);
  }
  // A fixed width: the wrapped text needs its height set for it.
  body->setMinimumHeight(body->heightForWidth(kDeleteDialogWidth - 48));
  QPalette dp = palette();
  dp.setColor(QPalette::Window, s.primaryContainer);
  setPalette(dp);
  setAutoFillBackground(true);
  column->addWidget(heading);
  column->addWidget(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_cancel->setFlat(true);
  m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(s.onPrimaryContainer.name()));
  buttons->addWidget(m_cancel);
  m_delete->setFlat(true);
  m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(kDeleteRed.name()));
  buttons->addWidget(m_delete);
  column->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_delete, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> LayoutDeleteConfirmationDialog::ask(QWidget* parent, QString title, QString text) {
  QPointer<LayoutDeleteConfirmationDialog> dialog = new LayoutDeleteConfirmationDialog(title, text, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QDialog* shown = dialog.data();
  const int result = co_await showDialogAndWait(shown);
  co_return result == QDialog::Accepted;
}

}  // namespace brelo::kx7
