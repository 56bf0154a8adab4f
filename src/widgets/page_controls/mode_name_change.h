#pragma once
// The preset-name editor without drawing: one field per preset, the checks,
// Save and Reset. Names reach the driver's presets map only when saved;
// Reset gives every preset its default name and keeps what it holds.
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"
#include "widgets/page_controls/name_write.h"

namespace brelo {

namespace PresetNameTexts {
inline constexpr const char* kEmpty = "Preset name is empty.";
inline constexpr const char* kDuplicated = "Preset name is duplicated!";
inline constexpr const char* kResetConfirm = "Continue to reset names";
inline constexpr const char* kDemoReadOnly = "Save: Demo mode is read only";
inline constexpr const char* kSaved = "Preset names saved for ";
inline constexpr const char* kResetDone = "Preset names reset for ";
inline constexpr const char* kDeviceRefused = "The device did not take the preset names for ";
inline constexpr const char* kNotStored = "Preset names could not be stored for ";
inline constexpr const char* kDemoLog = "demo preset name change";
inline constexpr const char* kSavingLog = "saving preset info as jsonified map";
inline constexpr const char* kNoRemote = "no remoteSetPresetNames";
inline constexpr const char* kRowLabel = "Preset ";
inline constexpr const char* kDefaultName = "Preset";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kSave = "Save";
}  // namespace PresetNameTexts

// The error of the field at `position` (from 0), or none. Duplicates are
// checked against the other entries of `modes` as they stand; a name holding
// an entry of `deniedInput` (the driver's) is refused as the port-name
// editor refuses it.
std::optional<QString> presetNameValidation(const QString& text, int position, const Json& modes,
                                            const QStringList& deniedInput = {});

class ModeNameChangeController : public NameChangeControllerBase {
  Q_OBJECT
 public:
  struct Field {
    QString label;  // "Preset 1"
    QString text;
    std::optional<QString> error;
  };

  ModeNameChangeController(DriverPtr driver, QPointer<PageContext> context, QObject* parent = nullptr);

  const QList<Field>& fields() const { return m_fields; }
  int presetCount() const { return m_count; }
  void setText(int index, const QString& text);
  bool validateAll();

  // True when the dialog closed with the presets map as result.
  QCoro::Task<bool> save();
  QCoro::Task<bool> reset();

  // True once the dialog asked to close (with or without result).
  bool closing() const { return m_closing; }

 private:
  void loadFields();
  QCoro::Task<bool> writeModes(Json modes, QString doneMessage);
  void close(const Json* result);

  int m_count = 0;
  bool m_closing = false;
  QList<Field> m_fields;
};

}  // namespace brelo
