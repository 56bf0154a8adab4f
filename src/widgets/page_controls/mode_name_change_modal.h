#pragma once
// The preset-name editor dialog: one row per preset over ModeNameChangeController.
#include "widgets/page_controls/mode_name_change.h"
#include "widgets/page_controls/name_change_modal.h"

namespace brelo {

class ModeNameChangeModal : public NameChangeModal<ModeNameChangeController, PresetNameEntry> {
  Q_OBJECT
 public:
  // `record` is accepted for the pages that pass it; the editor reads the
  // record through the driver.
  ModeNameChangeModal(DriverPtr driver, PageContext* context, QWidget* parent = nullptr, QSize screen = {},
                      const DeviceItem* record = nullptr);
};

}  // namespace brelo
