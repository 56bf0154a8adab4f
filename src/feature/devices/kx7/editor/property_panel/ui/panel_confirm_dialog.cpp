#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "widgets/dialog_button_row.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

PanelConfirmDialog::PanelConfirmDialog(const QString& title, const QString& message, const QString& confirmText,
                                       QColor confirmColor, QWidget* parent)
    : QDialog(parent), m_message(message) {
  setWindowTitle(title);
  setModal(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  v->setSpacing(theme::kSpacing);
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  auto* text = new QLabel(message, this);
  text->setWordWrap(true);
  text->setFont(theme::font(theme::kBodyMedium));
  text->setMinimumWidth(320);
  v->addWidget(heading);
  v->addWidget(text);
  m_cancel = new QPushButton(QString::fromUtf8(property_panel_text::kCancel), this);
  m_confirm = new QPushButton(confirmText, this);
  m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                          " padding: 6px 14px; }")
                               .arg(confirmColor.name(), theme::colorScheme().onSurface.name()));
  addDialogButtonRow(v, m_cancel, m_confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

PanelConfirmDialog* PanelConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message,
                                            const QString& confirmText, QColor confirmColor,
                                            std::function<void()> onConfirm) {
  auto* dialog = new PanelConfirmDialog(title, message, confirmText, confirmColor, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, dialog, [onConfirm = std::move(onConfirm)] {
    if (onConfirm) onConfirm();
  });
  dialog->open();
  return dialog;
}

}  // namespace brelo::kx7
