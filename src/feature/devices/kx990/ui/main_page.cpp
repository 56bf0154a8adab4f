#include "feature/devices/kx990/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/kx990/ui/matrix_page.h"
#include "feature/devices/kx990/ui/operation_page.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/icon_names.h"

namespace brelo::kx990 {

namespace kx990_main_detail {

constexpr FamilyTabSpec kTabs[] = {{kIconVideoSettings, kTabTexts[0]}, {kIconGridOn, kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
constexpr FamilyMenuItem<KebabMenu> kMenu[] = {{KebabMenu::manual, FamilyMenuAction::manual},
                                               {KebabMenu::portInfo, FamilyMenuAction::portNames},
                                               {KebabMenu::modeNameSetup, FamilyMenuAction::presetNames},
                                               {KebabMenu::saveMode, FamilyMenuAction::savePreset},
                                               {KebabMenu::loadMode, FamilyMenuAction::loadPreset},
                                               {KebabMenu::filter, FamilyMenuAction::own}};

}  // namespace kx990_main_detail
using namespace kx990_main_detail;

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx990",
                    .tabs = kTabs,
                    .loadTitle = kLoadPresetTitle,
                    .presets = {kPresetPath, kPresetPrefix, kPresetSuffixSave, kPresetSuffixLoad}},
                   parent) {
  setMenu(familyMenu(kMenu, kebabMenuText));
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  const HandlerPtr handler = m_controller.commandHandler();
  if (static_cast<Tab>(index) == Tab::matrix) return new MatrixPage(device, handler, this);
  return new OperationPage(device, handler, this);
}

void MainPage::redrawTab() {
  if (TabPage* tab = shownTab()) tab->rebuildSoon();
}

QCoro::Task<void> MainPage::runOwnEntry(int id) {
  if (static_cast<KebabMenu>(id) != KebabMenu::filter) co_return;
  const DevicePtr device = m_controller.device();
  auto open = dialogStep([this, device]() -> QDialog* {
    return new FilterDialog(device, QLatin1String(kFilterNameKey), QLatin1String(kFilterNameKey), this);
  });
  co_await m_controller.runFilter(open);
}

PresetAction MainPage::presetAction(bool save) {
  const std::weak_ptr<Device> weak = m_controller.device();
  return [weak, save](PresetActionArgs a) -> QCoro::Task<void> {
    const DevicePtr d = weak.lock();
    if (!d) co_return;
    if (save) co_await d->saveModeOnPressed(a.context, a.chooseId);
    else co_await d->loadModeOnPressed(a.context, a.chooseId);
  };
}

}  // namespace brelo::kx990
