#pragma once
// "Input/Output Setup" of the fabric page: the shared port table page over
// the fabric's editor, which keeps every edit until "Save Changes".
#include <memory>

#include "feature/devices/kx266/port_editor.h"
#include "widgets/switch/port_table_page.h"

namespace brelo::kx266 {

class Device;

class PortNameChangePage : public multi_switch::DriverPortTablePage<PortEditor> {
  Q_OBJECT
 public:
  explicit PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
};

}  // namespace brelo::kx266
