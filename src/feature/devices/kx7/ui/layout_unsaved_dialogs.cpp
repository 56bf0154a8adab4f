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

namespace {

// Title and message over the buttons; the layout the buttons go into.
QVBoxLayout* addHeading(QDialog* dialog, const QString& title, const QString& message) {
  dialog->setWindowTitle(title);
  auto* col = new QVBoxLayout(dialog);
  col->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, dialog);
  heading->setFont(theme::font(theme::kTitleLarge, true));
  auto* body = new QLabel(message, dialog);
  body->setObjectName(QStringLiteral("dialogMessage"));
  body->setFont(theme::font(theme::kBodyMedium));
  body->setWordWrap(true);
  col->addWidget(heading);
  col->addWidget(body);
  return col;
}

QPushButton* makeDiscardButton(QWidget* parent, const char* text = main_page_texts::kDiscard) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setFlat(true);
  // The style paints flat buttons in the accent colour; the orange wins here.
  button->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
  return button;
}

QPushButton* filledButton(const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setDefault(true);
  QPalette filled = button->palette();
  filled.setColor(QPalette::Button, theme::kPrimary);
  filled.setColor(QPalette::ButtonText, theme::kOnPrimary);
  button->setPalette(filled);
  button->setAutoFillBackground(true);
  return button;
}

}  // namespace

UnsavedLayoutDialog::UnsavedLayoutDialog(const QString& message, const QString& title, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("unsavedLayoutDialog"));
  QVBoxLayout* col = addHeading(this, title, message);
  m_cancel = new QPushButton(QString::fromUtf8(main_page_texts::kCancel), this);
  m_cancel->setFlat(true);
  m_discard = makeDiscardButton(this);
  m_save = filledButton(main_page_texts::kSave, this);
  addDialogButtonRow(col, m_cancel, {m_discard}, m_save);

  connect(m_cancel, &QPushButton::clicked, this, [this] { choose(UnsavedLayoutChoice::cancel); });
  connect(m_discard, &QPushButton::clicked, this, [this] { choose(UnsavedLayoutChoice::discard); });
  connect(m_save, &QPushButton::clicked, this, [this] { choose(UnsavedLayoutChoice::save); });
}

void UnsavedLayoutDialog::choose(UnsavedLayoutChoice choice) {
  m_choice = choice;
  accept();
}

QString layoutDialogMessageText(const QDialog* dialog) {
  const auto* body = dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"));
  return body ? body->text() : QString();
}

RestoreDraftDialog::RestoreDraftDialog(const QString& message, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("restoreDraftDialog"));
  QVBoxLayout* col = addHeading(this, QString::fromUtf8(layout_edit_texts::kRestoreDraftTitle), message);
  m_discard = makeDiscardButton(this);
  m_restore = filledButton(layout_edit_texts::kRestoreDraft, this);
  addDialogButtonRow(col, m_discard, m_restore);
  connect(m_discard, &QPushButton::clicked, this, [this] {
    m_choice = false;
    accept();
  });
  connect(m_restore, &QPushButton::clicked, this, [this] {
    m_choice = true;
    accept();
  });
}

QString RestoreDraftDialog::message() const { return layoutDialogMessageText(this); }

LayoutConflictDialog::LayoutConflictDialog(const QString& message, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("layoutConflictDialog"));
  QVBoxLayout* col = addHeading(this, QString::fromUtf8(layout_edit_texts::kConflictTitle), message);
  m_takeStored = makeDiscardButton(this, layout_edit_texts::kConflictTakeStored);
  m_writeOver = makeDiscardButton(this, layout_edit_texts::kConflictWriteOver);
  // The safe answer is the prominent one and the default.
  m_keep = filledButton(layout_edit_texts::kConflictKeepEditing, this);
  m_keep->setAutoDefault(true);
  m_keep->setFocus();
  addDialogButtonRow(col, nullptr, {m_takeStored, m_writeOver}, m_keep);
  connect(m_keep, &QPushButton::clicked, this, [this] { choose(LayoutConflictChoice::keepEditing); });
  connect(m_writeOver, &QPushButton::clicked, this, [this] { choose(LayoutConflictChoice::writeOver); });
  connect(m_takeStored, &QPushButton::clicked, this, [this] { choose(LayoutConflictChoice::takeStored); });
}

QString LayoutConflictDialog::message() const { return layoutDialogMessageText(this); }

void LayoutConflictDialog::choose(LayoutConflictChoice choice) {
  m_choice = choice;
  accept();
}

QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(QPointer<QWidget> context, QString message) {
  QPointer<LayoutConflictDialog> dialog = new LayoutConflictDialog(message, context);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  co_await showDialogAndWait(dialog);
  std::optional<LayoutConflictChoice> choice;
  if (dialog) {
    choice = dialog->choice();
    dialog->deleteLater();
  }
  co_return choice;
}

QCoro::Task<std::optional<bool>> showRestoreDraftDialog(QPointer<QWidget> context, QString message) {
  QPointer<RestoreDraftDialog> dialog = new RestoreDraftDialog(message, context);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  co_await showDialogAndWait(dialog);
  std::optional<bool> choice;
  if (dialog) {
    choice = dialog->choice();
    dialog->deleteLater();
  }
  co_return choice;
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
