#pragma once
// The port-name editor without drawing: one field per output and input, one
// validation for every field, Save and Reset. It edits a copy of the driver's
// ports map; the driver's map and record change only when the names were
// saved (a dialog left any other way changes nothing).
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"
#include "widgets/page_controls/name_write.h"

namespace brelo {

namespace PortNameTexts {
inline constexpr const char* kMissingName = "Missing name";
inline constexpr const char* kDuplicate = "Duplicate";
inline constexpr const char* kInvalidInput = "Invalid input: ";
inline constexpr const char* kResetConfirm = "Continue to reset port names";
inline constexpr const char* kResetDone = "Port names reset for ";
inline constexpr const char* kSaved = "Port names saved";
inline constexpr const char* kFor = " for ";
inline constexpr const char* kDeviceRefused = "The device did not take the port names for ";
inline constexpr const char* kNotStored = "Port names could not be stored for ";
inline constexpr const char* kNoRemote = "no remoteSetPortNames";
inline constexpr const char* kInputLabel = "Input ";
inline constexpr const char* kOutputLabel = "Output ";
inline constexpr const char* kDefaultInput = "Input";
inline constexpr const char* kDefaultOutput = "Output";
inline constexpr const char* kInputsHeading = "Inputs";
inline constexpr const char* kOutputsHeading = "Outputs";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kSave = "Save";
}  // namespace PortNameTexts

// The error text of one name, or none when it is accepted. Duplicates are
// counted over `ports` as it stands; `deniedInput` in the driver's order.
std::optional<QString> validation(const QString& text, const Json& ports, const QStringList& deniedInput);

class PortNameChangeController : public NameChangeControllerBase {
  Q_OBJECT
 public:
  struct Field {
    QString group;  // "outputs" or "inputs"
    QString key;    // "1".."N"
    QString label;  // "Output 1"
    QString text;
    std::optional<QString> error;
  };

  // `context`: the calling page's (for its message bar and the device request).
  PortNameChangeController(DriverPtr driver, QPointer<PageContext> context, QObject* parent = nullptr);

  // Landscape fields write into the working copy as they are typed, so the
  // duplicate check sees them; portrait fields only on Save.
  void setLandscape(bool landscape) { m_landscape = landscape; }
  bool landscape() const { return m_landscape; }

  // Outputs first, then inputs.
  const QList<Field>& fields() const { return m_fields; }
  int fieldCount(const QString& group) const;
  void setText(int index, const QString& text);
  // Refreshes every field's error; true when all pass.
  bool validateAll();

  // True when the dialog closed with the ports map as result.
  QCoro::Task<bool> save();
  QCoro::Task<bool> reset();

  const Json& workingPorts() const;
  const DriverPtr& driver() const { return m_driver; }

 private:
  void loadFields();
  // The write step shared by Save and Reset; true when the dialog closed.
  QCoro::Task<bool> writeNames(Json ports, QString doneMessage);

  bool m_landscape = false;
  std::unique_ptr<Json> m_ports;
  QList<Field> m_fields;
};

}  // namespace brelo
