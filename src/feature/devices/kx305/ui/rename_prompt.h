#pragma once
// The rename prompt for one encoder or decoder: one focused "Name" field,
// "Cancel" and "Save" (Enter saves too); an accepted, changed name is handed
// to the driver, which sends it and renames the unit everywhere.
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx305/ui/previews.h"

class QLineEdit;
class QPushButton;

namespace brelo::kx305 {

class RenameUnitDialog : public QDialog {
  Q_OBJECT
 public:
  RenameUnitDialog(bool encoder, const QString& current, QWidget* parent = nullptr);
  QLineEdit* field() const { return m_field; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }
  // The field's text when saved, none otherwise.
  std::optional<QString> answer() const { return m_answer; }

 private:
  QLineEdit* m_field;
  QPushButton* m_save;
  QPushButton* m_cancel;
  std::optional<QString> m_answer;
};

// Opens the prompt over `context` and completes once it has closed (after
// the rename, when one was accepted).
QCoro::Task<void> promptRenameUnit(QPointer<QWidget> context, DevicePtr305 device, bool encoder, Json unit);

}  // namespace brelo::kx305
