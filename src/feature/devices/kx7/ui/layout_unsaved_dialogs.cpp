#include "feature/devices/kx7/ui/layout_unsaved_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/pages/main_page_controller.h"
#include "widgets/dialog_button_row.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

UnsavedLayoutDialog::UnsavedLayoutDialog(const QString& message, const QString& title, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("unsavedLayoutDialog"));
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  col->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* body = new QLabel(message, this);
  body->setFont(theme::font(theme::kBodyMedium));
  body->setWordWrap(true);
  col->addWidget(heading);
  col->addWidget(body);

  m_cancel = new QPushButton(QString::fromUtf8(main_page_texts::kCancel), this);
  m_cancel->setFlat(true);
  m_discard = new QPushButton(QString::fromUtf8(main_page_texts::kDiscard), this);
  m_discard->setFlat(true);
  // The style paints flat buttons in the accent colour; the orange wins here.
  m_discard->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
  m_save = new QPushButton(QString::fromUtf8(main_page_texts::kSave), this);
  m_save->setDefault(true);
  QPalette filled = m_save->palette();
  filled.setColor(QPalette::Button, theme::kPrimary);
  filled.setColor(QPalette::ButtonText, theme::kOnPrimary);
  m_save->setPalette(filled);
  m_save->setAutoFillBackground(true);
  addDialogButtonRow(col, m_cancel, {m_discard}, m_save);

  connect(m_cancel, &QPushButton::clicked, this, [this] { choose(UnsavedLayoutChoice::cancel); });
  connect(m_discard, &QPushButton::clicked, this, [this] { choose(UnsavedLayoutChoice::discard); });
  connect(m_save, &QPushButton::clicked, this, [this] { choose(UnsavedLayoutChoice::save); });
}

void UnsavedLayoutDialog::choose(UnsavedLayoutChoice choice) {
  m_choice = choice;
  accept();
}

QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(QPointer<QWidget> context, QString message,
                                                                        QString title) {
  QPointer<UnsavedLayoutDialog> dialog = new UnsavedLayoutDialog(message, title, context);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  co_await showDialogAndWait(dialog);
  std::optional<UnsavedLayoutChoice> choice;
  if (dialog) {
    choice = dialog->choice();
    dialog->deleteLater();
  }
  co_return choice;
}

}  // namespace brelo::kx7
