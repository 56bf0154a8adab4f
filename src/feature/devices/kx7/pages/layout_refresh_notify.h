#pragma once
// How the command and macro libraries announce a change of a layout.
#include <memory>

namespace brelo::kx7 {

class Device;
class LayoutModel;

// Without the open page's layout in hand, raises the device's refresh
// counter, which makes an open page reload the layout from the record; with
// it there is nothing to do, the page already holds the changed document.
void notifyLayoutChanged(Device& device, const std::shared_ptr<LayoutModel>& sharedLayout);

}  // namespace brelo::kx7
