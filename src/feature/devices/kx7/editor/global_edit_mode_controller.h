#pragma once
// The edit flag of one control-panel device page, shared by all its layout
// pages. Listeners hear only real changes.
#include <QObject>

namespace brelo::kx7 {

class GlobalEditModeController : public QObject {
  Q_OBJECT
 public:
  explicit GlobalEditModeController(QObject* parent = nullptr) : QObject(parent) {}

  bool value() const { return m_value; }
  void enterEditMode() { setValue(true); }
  void exitEditMode() { setValue(false); }

 signals:
  void valueChanged(bool value);

 private:
  void setValue(bool value);

  bool m_value = false;
};

}  // namespace brelo::kx7
