#pragma once
// The preset-name editor dialog: one row per preset over ModeNameChangeController.
#include <QDialog>
#include <QList>

#include "widgets/page_controls/mode_name_change.h"

class QPushButton;

namespace brelo {

class NameField;

class ModeNameChangeModal : public QDialog {
  Q_OBJECT
 public:
  // `record` is accepted for the pages that pass it; the editor reads the
  // record through the driver.
  ModeNameChangeModal(DriverPtr driver, PageContext* context, QWidget* parent = nullptr, QSize screen = {},
                      const DeviceItem* record = nullptr);

  ModeNameChangeController& controller() { return *m_controller; }
  const QList<NameField*>& fields() const { return m_fields; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }
  std::optional<Json> result() const { return m_controller->result(); }

  void done(int r) override;

 private:
  void showErrors();

  ModeNameChangeController* m_controller;
  QList<NameField*> m_fields;
  QPushButton* m_save = nullptr;
  QPushButton* m_reset = nullptr;
};

}  // namespace brelo
