#pragma once
// The pairing PIN entry: one field of at most four characters; Pair (or
// Enter) hands a four-digit PIN on and closes, anything else leaves the
// dialog open for a correction; Cancel hands on an empty text.
#include <functional>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace brelo {

class AppleTvPinDialog : public QDialog {
  Q_OBJECT
 public:
  // `submit` gets the PIN, or an empty text on cancel.
  AppleTvPinDialog(std::function<void(const QString&)> submit, QWidget* parent = nullptr);

  QLineEdit* field() const { return m_field; }
  QPushButton* pairButton() const { return m_pair; }
  QPushButton* cancelButton() const { return m_cancel; }
  // Closes without handing anything on (the wait ended elsewhere).
  void dismiss();

  void _submitPinDialog();
  void cancel();

 protected:
  void reject() override;

 private:
  std::function<void(const QString&)> m_submit;
  QLineEdit* m_field;
  QPushButton* m_pair;
  QPushButton* m_cancel;
  bool m_answered = false;
};

}  // namespace brelo
