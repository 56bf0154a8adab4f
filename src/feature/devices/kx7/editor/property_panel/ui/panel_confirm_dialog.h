#pragma once
// The panel's own question before a destructive group or component action:
// a title, a message, "Cancel" and a coloured confirm button. The layout
// page asks once more before it acts.
#include <functional>

#include <QColor>
#include <QDialog>

class QPushButton;

namespace brelo::kx7 {

class PanelConfirmDialog : public QDialog {
  Q_OBJECT
 public:
  PanelConfirmDialog(const QString& title, const QString& message, const QString& confirmText, QColor confirmColor,
                     QWidget* parent);
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* confirmButton() const { return m_confirm; }
  QString message() const { return m_message; }

  // Opens the dialog without blocking; `onConfirm` runs after it has closed
  // on the confirm button. The dialog deletes itself.
  static PanelConfirmDialog* ask(QWidget* parent, const QString& title, const QString& message,
                                 const QString& confirmText, QColor confirmColor, std::function<void()> onConfirm);

 private:
  QString m_message;
  QPushButton* m_cancel;
  QPushButton* m_confirm;
};

}  // namespace brelo::kx7
