#pragma once
// "Google TV pairing code": one field for the six characters the TV shows
// and a "Pair" button; the code is checked by the Android TV client, not here.
#include <functional>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace brelo {

class TclPinDialog : public QDialog {
  Q_OBJECT
 public:
  // `onPair` gets the field's text when "Pair" is pressed or the field submitted.
  TclPinDialog(std::function<void(const QString&)> onPair, QWidget* parent = nullptr);
  QLineEdit* field() const { return m_field; }
  QPushButton* pairButton() const { return m_pair; }
  void pair();

 private:
  std::function<void(const QString&)> m_onPair;
  QLineEdit* m_field;
  QPushButton* m_pair;
};

}  // namespace brelo
