#pragma once
// The Edit TX/RX dialog over one unit record: name and group id, and with
// "Debug" a static address, subnet mask and gateway (prefilled from the
// computer's Wi-Fi); the bin deletes the unit. Thin over the edit checks
// and effects; a failed store of the record is reported in the page's bar.
#include <QDialog>
#include <QHash>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/kx709/device.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brelo::kx709 {

class EditTxRxModal : public QDialog {
  Q_OBJECT
 public:
  EditTxRxModal(DevicePtr device, UnitRef unit, QPointer<PageContext> context, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return m_title; }
  QLineEdit* nameField() const { return m_name; }
  QLineEdit* groupIdField() const { return m_groupId; }
  QLineEdit* ipField() const { return m_ip; }
  QLineEdit* subnetField() const { return m_subnet; }
  QLineEdit* gatewayField() const { return m_gateway; }
  QCheckBox* debugBox() const { return m_debug; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }
  QToolButton* deleteButton() const { return m_delete; }
  // The message under a field ("" when none).
  QString problemOf(QLineEdit* field) const;

 Q_SIGNALS:
  void saveFinished(bool saved);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> runSave();
  QCoro::Task<void> runDelete();
  void showDebug();

  DevicePtr m_device;
  UnitRef m_unit;
  QPointer<PageContext> m_context;
  bool m_nameEdited = false;
  bool m_groupIdEdited = false;
  bool m_wifiAsked = false;
  QLabel* m_title;
  QToolButton* m_delete;
  QLineEdit* m_name;
  QLineEdit* m_groupId;
  QLineEdit* m_ip;
  QLineEdit* m_subnet;
  QLineEdit* m_gateway;
  QWidget* m_debugFields;
  QCheckBox* m_debug;
  QPushButton* m_cancel;
  QPushButton* m_save;
  QHash<QLineEdit*, QLabel*> m_errors;
};

}  // namespace brelo::kx709
