#include "feature/devices/kx435/ui/main_page.h"

#include <iterator>

#include "feature/devices/kx435/device.h"
#include "feature/devices/kx435/ui/routing_page.h"
#include "widgets/icon_names.h"

namespace brelo::kx435 {

namespace kx435_main_detail {

constexpr const char* kTabTexts[] = {"Routing", "Input", "Output"};
constexpr FamilyTabSpec kTabs[] = {{kIconGridOn, kTabTexts[0]}, {kIconInput, kTabTexts[1]}, {kIconOutput, kTabTexts[2]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));

}  // namespace kx435_main_detail
using namespace kx435_main_detail;

MainPage::MainPage(QWidget* parent) : SmallMainPage(std::make_shared<Device>(), "kx435", kTabs, parent) {}

QWidget* MainPage::makeTab(int index) {
  if (index == 0) {
    if (const DevicePtr d = controller()->deviceAs<Device>()) return new RoutingPage(d, this);
  }
  // The Input and Output tabs hold nothing yet.
  auto* empty = new QWidget(this);
  empty->setObjectName(QStringLiteral("kx435EmptyTab"));
  return empty;
}

PresetCommand MainPage::presetCommand(bool save) const {
  Q_UNUSED(save);
  // The driver's actions build their own lines.
  return {QString(), QString(), QString()};
}

PresetAction MainPage::presetAction(bool save) {
  const std::weak_ptr<Device> weak = controller()->deviceAs<Device>();
  return [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
    const DevicePtr d = weak.lock();
    if (!d) co_return;
    if (save) co_await d->onPressedSaveMode(a.chooseId, a.ipaddr);
    else co_await d->onPressedLoadMode(a.chooseId, a.ipaddr);
  };
}

}  // namespace brelo::kx435
