#pragma once
// "Edit Preset Names": a name field per preset (the first kept for a plain
// user), checked and saved to the settings, the record and every switch.
#include <memory>

#include <QDialog>
#include <QList>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/devices/kx655/preset_names.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo::kx655 {

class Device;

inline constexpr const char* kPresetNamesSave = "Save";

class ModeNameSetupAlertDialog : public QDialog {
  Q_OBJECT
 public:
  ModeNameSetupAlertDialog(std::shared_ptr<Device> device, QPointer<PageContext> context, QWidget* parent = nullptr);
  QList<QLineEdit*> fields() const { return m_fields; }
  QList<QLabel*> errorLabels() const { return m_errors; }
  QPushButton* saveButton() const { return m_save; }
  QCoro::Task<bool> save();

 Q_SIGNALS:
  void saved(bool ok);

 private:
  std::shared_ptr<Device> m_device;
  QPointer<PageContext> m_context;
  PresetNamesForm m_form;
  QList<QLineEdit*> m_fields;
  QList<QLabel*> m_errors;
  QPushButton* m_save;
};

}  // namespace brelo::kx655
