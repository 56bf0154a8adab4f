#pragma once
// "Filter Ports" of the KX-655 page: the shared dialog over the driver's flags.
#include <memory>

#include "feature/devices/kx655/port_filter.h"
#include "widgets/switch/port_filter_dialog.h"

namespace brelo::kx655 {

class FilterDialog : public multi_switch::StateFilterDialog<FilterDialogState> {
  Q_OBJECT
 public:
  // `window`: the size the dialog takes its share of when it has no parent.
  explicit FilterDialog(std::shared_ptr<Device> device, QWidget* parent = nullptr, QSize window = QSize(1000, 700));
};

}  // namespace brelo::kx655
