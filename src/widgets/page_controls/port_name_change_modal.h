#pragma once
// The port-name editor dialog: a portrait form on narrow screens, two
// columns (outputs, inputs) on wide ones, over PortNameChangeController.
#include <QDialog>
#include <QList>

#include "widgets/page_controls/port_name_change.h"

class QPushButton;

namespace brelo {

class NameField;

class PortNameChangeModal : public QDialog {
  Q_OBJECT
 public:
  // `context`: the calling page's. `screen`: the logical screen size the form
  // is chosen for (the parent window's when empty).
  PortNameChangeModal(DriverPtr driver, PageContext* context, QWidget* parent = nullptr, QSize screen = {});

  PortNameChangeController& controller() { return *m_controller; }
  bool isLandscape() const { return m_controller->landscape(); }
  // Outputs first, then inputs, as the controller lists them.
  const QList<NameField*>& fields() const { return m_fields; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }
  // The ports map after a successful save or reset.
  std::optional<Json> result() const { return m_controller->result(); }

  void done(int r) override;

 private:
  QWidget* buildPortrait();
  QWidget* buildLandscape(QSize screen);
  QWidget* buildGroupForm(const QString& group);
  NameField* makeField(int index);
  void showErrors();

  PortNameChangeController* m_controller;
  QList<NameField*> m_fields;
  QPushButton* m_save = nullptr;
  QPushButton* m_reset = nullptr;
};

}  // namespace brelo
