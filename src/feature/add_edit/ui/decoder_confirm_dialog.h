#pragma once
// The question before a decoder unit is claimed at its factory address or
// reset and reclaimed: a title, the text and two buttons, "Cancel" and the
// one that goes on.
#include <QDialog>
#include <QPointer>
#include <QCoroTask>

class QLabel;
class QPushButton;

namespace brelo {

class DecoderConfirmDialog : public QDialog {
  Q_OBJECT
 public:
  DecoderConfirmDialog(const QString& title, const QString& text, const QString& confirm, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return m_title; }
  QLabel* textLabel() const { return m_text; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* confirmButton() const { return m_confirm; }

 private:
  QLabel* m_title;
  QLabel* m_text;
  QPushButton* m_cancel;
  QPushButton* m_confirm;
};

// Shows the dialog over `parent`; true only when its confirming button was
// pressed (false too when `parent` is gone).
QCoro::Task<bool> askDecoderConfirm(QPointer<QWidget> parent, QString title, QString text, QString confirm);

}  // namespace brelo
