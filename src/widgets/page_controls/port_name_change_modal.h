#pragma once
// The port-name editor dialog: a portrait form on narrow screens, two
// columns (outputs, inputs) on wide ones, over PortNameChangeController.
#include "widgets/page_controls/name_change_modal.h"
#include "widgets/page_controls/port_name_change.h"

namespace brelo {

class PortNameChangeModal : public NameChangeModal<PortNameChangeController, PortNameEntry> {
  Q_OBJECT
 public:
  // `context`: the calling page's. `screen`: the logical screen size the form
  // is chosen for (the parent window's when empty).
  PortNameChangeModal(DriverPtr driver, PageContext* context, QWidget* parent = nullptr, QSize screen = {});

  bool isLandscape() const { return m_controller->landscape(); }

 private:
  QWidget* buildPortrait();
  QWidget* buildLandscape(QSize screen);
  QWidget* buildGroupForm(const QString& group);
  PortNameEntry* makeField(int index);
};

}  // namespace brelo
