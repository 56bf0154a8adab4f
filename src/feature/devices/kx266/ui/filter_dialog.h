#pragma once
// "Filter" of the fabric page: the shared port filter dialog over the port map.
#include <memory>

#include "feature/devices/kx266/port_filter.h"
#include "widgets/switch/port_filter_dialog.h"

namespace brelo::kx266 {

class FilterDialog : public multi_switch::StateFilterDialog<FilterDialogState> {
  Q_OBJECT
 public:
  // `window`: the size the dialog takes its share of when it has no parent.
  explicit FilterDialog(std::shared_ptr<Device> device, QWidget* parent = nullptr, QSize window = QSize(1000, 700));
};

}  // namespace brelo::kx266
