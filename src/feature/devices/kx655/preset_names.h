#pragma once
// The logic of the KX-655 preset row and the preset names dialog: which
// preset buttons show and which is active, the preset load of a press, and
// the names' check and save (settings, record, every switch).
#include <memory>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"

namespace brelo::kx655 {

class Device;

inline constexpr const char* kPresetNamesTitle = "Edit Preset Names";
inline constexpr const char* kEnterName = "Please enter a name";

struct ModeButton {
  QString name;
  bool active = false;
};
// One button per preset name but the last ("Current").
QList<ModeButton> modeButtons(const Device& device);
// Shows preset k + 1 at once, then loads it; polls wait meanwhile.
QCoro::Task<bool> pressModeButton(std::shared_ptr<Device> device, int k);

class PresetNamesForm {
 public:
  explicit PresetNamesForm(std::shared_ptr<Device> device) : m_device(std::move(device)) {}

  void open();
  // A plain user keeps the first preset's name.
  bool firstEditable() const;
  bool validate();
  // Stores the names locally and in the record, then sends them to every
  // switch. False when a field is refused or a switch did not take a name.
  QCoro::Task<bool> save(QPointer<PageContext> context);

  QStringList texts;
  QStringList errors;

 private:
  std::shared_ptr<Device> m_device;
};

}  // namespace brelo::kx655
