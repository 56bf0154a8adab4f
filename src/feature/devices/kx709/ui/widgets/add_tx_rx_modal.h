#pragma once
// The Add TX/RX dialog: one unit by its address ("Single") or a range of
// consecutive addresses ("IP Range"), thin over the add checks and effects.
// A failed store of the record is reported in the page's message bar.
#include <QDialog>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/kx709/device.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brelo::kx709 {

class AddTxRxModal : public QDialog {
  Q_OBJECT
 public:
  AddTxRxModal(DevicePtr device, QString type, QPointer<PageContext> context, QWidget* parent = nullptr);

  QToolButton* singleButton() const { return m_single; }
  QToolButton* rangeButton() const { return m_range; }
  QLineEdit* ipField() const { return m_ip; }
  QLineEdit* startField() const { return m_start; }
  QLineEdit* endField() const { return m_end; }
  QPushButton* addButton() const { return m_add; }
  QPushButton* cancelButton() const { return m_cancel; }
  QString ipProblem() const;
  QString startProblem() const;
  QString endProblem() const;
  bool singleShown() const { return m_modes[0]; }

 Q_SIGNALS:
  // An add has run to its end (added or refused).
  void addFinished(bool added);

 private:
  void pressMode(int index);
  void showMode();
  QCoro::Task<void> runAdd();

  DevicePtr m_device;
  QString m_type;
  QPointer<PageContext> m_context;
  bool m_modes[2] = {true, false};
  QToolButton* m_single;
  QToolButton* m_range;
  QWidget* m_singleForm;
  QWidget* m_rangeForm;
  QLineEdit* m_ip;
  QLineEdit* m_start;
  QLineEdit* m_end;
  QLabel* m_ipError;
  QLabel* m_startError;
  QLabel* m_endError;
  QPushButton* m_cancel;
  QPushButton* m_add;
};

}  // namespace brelo::kx709
