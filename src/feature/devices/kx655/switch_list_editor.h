#pragma once
// The logic of the KX-655 switch list editor: rows copied from the driver's
// switch list, added rows, and the save that writes the list back, drops the
// status records of switches no longer listed and counts the change. The
// page shows the rows and the outcome's dialog.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::kx655 {

class Device;

inline constexpr const char* kInvalidInputTitle = "Invalid Input";
inline constexpr const char* kEmptyAddressText = "IP Address cannot be empty.";
inline constexpr const char* kValidationErrorTitle = "Validation Error";
inline constexpr const char* kValidationErrorText = "Please fix all validation errors before saving.";
inline constexpr const char* kDuplicateIdError = "Switch ID already in use";

struct SwitchRow {
  qint64 storedId = 0;  // the id the row's title shows
  QString alias;
  QString address;
  QString id;  // as typed
  QString model;
  QStringList errors;
};

class SwitchListEditor {
 public:
  explicit SwitchListEditor(Device& device) : m_device(device) {}

  enum class SaveOutcome { saved, emptyAddress, validationErrors, badId };

  // The rows from the driver's list, by id; unsaved edits are dropped.
  void load();
  // A row with the next number as its id (it may be in use), at the end.
  void add();
  // Fills each row's errors: an id that another row has too.
  void validate();
  // Writes the rows back when every row passes; nothing changes otherwise.
  SaveOutcome save();

  QList<SwitchRow> rows;

 private:
  Device& m_device;
};

}  // namespace brelo::kx655
