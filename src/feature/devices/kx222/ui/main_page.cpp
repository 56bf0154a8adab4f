#include "feature/devices/kx222/ui/main_page.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/ui/operation_page.h"
#include "feature/devices/kx222/ui/status_page.h"
#include "feature/devices/kx222/ui/widgets/audio_dec_modal.h"
#include "widgets/icon_names.h"

namespace brelo::kx222 {

namespace kx222_main_detail {

// Video settings, notes.
constexpr FamilyTabSpec kTabs[] = {{kIconVideoSettings, kTabTexts[0]}, {kIconNotes, kTabTexts[1]}};
static_assert(std::size(kTabs) == std::size(kTabTexts));
// Side margin of the body: 2 % of the window width.
constexpr double kSideMargin = 0.02;
constexpr FamilyMenuItem<KebabMenu> kMenu[] = {{KebabMenu::manual, FamilyMenuAction::manual},
                                               {KebabMenu::audioDec, FamilyMenuAction::own},
                                               {KebabMenu::portInfo, FamilyMenuAction::portNames},
                                               {KebabMenu::modeNameSetup, FamilyMenuAction::presetNames},
                                               {KebabMenu::saveMode, FamilyMenuAction::savePreset},
                                               {KebabMenu::loadMode, FamilyMenuAction::loadPreset}};

}  // namespace kx222_main_detail
using namespace kx222_main_detail;

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx222",
                    .tabs = kTabs,
                    .apply = true,
                    .sideMargin = kSideMargin,
                    .manualModel = "222",
                    .loadTitle = kLoadTitle,
                    .presets = {paths::kPresets, lines::kPresetPrefix, lines::kSave, lines::kRecall}},
                   parent) {
  setMenu(familyMenu(kMenu, kebabMenuText));
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  if (static_cast<Tab>(index) == Tab::status) return new StatusPage(device, QString(), this);
  return new OperationPage(device, OperationPage::Columns::stacked, this);
}

QCoro::Task<void> MainPage::runOwnEntry(int id) {
  if (static_cast<KebabMenu>(id) != KebabMenu::audioDec) co_return;
  const DevicePtr device = m_controller.device();
  auto open = dialogStep([this, device]() -> QDialog* { return new AudioDecModal(device, this); });
  co_await m_controller.runDialog(open);
}

}  // namespace brelo::kx222
