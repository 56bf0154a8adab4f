#include "feature/devices/kx7/ui/layout_delete_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/pages/layout_selection_actions.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {
constexpr int kDeleteDialogWidth = 400;
}  // namespace

void layOutLayoutQuestion(QDialog& dialog, const QString& title, const QString& text, int width, QPushButton* cancel,
                          QPushButton* action, const QColor& actionColour, bool actionIsDefault) {
  dialog.setModal(true);
  dialog.setWindowTitle(title);
  dialog.setFixedWidth(width);
  const theme::ColorScheme& s = theme::colorScheme();
  auto* column = new QVBoxLayout(&dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, &dialog);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* body = new QLabel(text, &dialog);
  body->setWordWrap(true);
  body->setFont(theme::font(theme::kBodyMedium));
  for (QLabel* l : {heading, body}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, s.onPrimaryContainer);
    l->setPalette(p);
  }
  // A fixed width: the wrapped text needs its height set for it.
  body->setMinimumHeight(body->heightForWidth(width - 48));
  QPalette dp = dialog.palette();
  dp.setColor(QPalette::Window, s.primaryContainer);
  dialog.setPalette(dp);
  dialog.setAutoFillBackground(true);
  column->addWidget(heading);
  column->addWidget(body);
  cancel->setFlat(true);
  cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(s.onPrimaryContainer.name()));
  action->setFlat(true);
  action->setDefault(actionIsDefault);
  action->setStyleSheet(QStringLiteral("QPushButton { color: %1;%2 }")
                            .arg(actionColour.name(), actionIsDefault ? QStringLiteral(" font-weight: bold;") : QString()));
  addDialogButtonRow(column, cancel, action);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(action, &QPushButton::clicked, &dialog, &QDialog::accept);
}

LayoutDeleteConfirmationDialog::LayoutDeleteConfirmationDialog(const QString& title, const QString& text,
                                                               QWidget* parent)
    : QDialog(parent),
      m_cancel(new QPushButton(QLatin1String(selection_action_texts::kCancelButton), this)),
      m_delete(new QPushButton(QLatin1String(selection_action_texts::kDeleteButton), this)) {
  // Enter never confirms a deletion: the red button is not the default one.
  layOutLayoutQuestion(*this, title, text, kDeleteDialogWidth, m_cancel, m_delete, kLayoutQuestionRed, false);
}

QCoro::Task<bool> LayoutDeleteConfirmationDialog::ask(QWidget* parent, QString title, QString text) {
  QPointer<LayoutDeleteConfirmationDialog> dialog = new LayoutDeleteConfirmationDialog(title, text, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QDialog* shown = dialog.data();
  const int result = co_await showDialogAndWait(shown);
  co_return result == QDialog::Accepted;
}

}  // namespace brelo::kx7
