#pragma once
// "Edit Group": a group's name, colour and icon, or its removal. Colour and
// icon choices reach the record only through "Save"; a failed store of the
// record is reported in the page's bar.
#include <QDialog>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/kx709/device.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo::kx709 {

class EditGroupAlertDialog : public QDialog {
  Q_OBJECT
 public:
  EditGroupAlertDialog(DevicePtr device, int groupId, QPointer<PageContext> context, QWidget* parent = nullptr);
  QLineEdit* nameField() const { return m_name; }
  QComboBox* colorField() const { return m_color; }
  QComboBox* iconField() const { return m_icon; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* deleteButton() const { return m_delete; }
  QString nameProblem() const;

 Q_SIGNALS:
  void finishedSave(bool saved);

 private:
  QCoro::Task<void> runSave();
  QCoro::Task<void> runDelete();

  DevicePtr m_device;
  int m_groupId;
  QPointer<PageContext> m_context;
  QLineEdit* m_name;
  QLabel* m_nameError;
  QComboBox* m_color;
  QComboBox* m_icon;
  QPushButton* m_delete;
  QPushButton* m_cancel;
  QPushButton* m_save;
};

}  // namespace brelo::kx709
