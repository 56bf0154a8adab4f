#pragma once
// "Port Edit" of the KX-270 page ("Input/Output Setup" in the menu): the
// shared port table page over the KX-270 port editor, with "Fix Input VLANs".
#include <memory>

#include "feature/devices/kx270/port_editor.h"
#include "widgets/switch/port_table_page.h"

namespace brelo::kx270 {

class Device;

class PortNameChangePage : public multi_switch::DriverPortTablePage<PortEditor> {
  Q_OBJECT
 public:
  explicit PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
};

}  // namespace brelo::kx270
