#include "widgets/sx_matrix/small_main_page.h"

#include "common/json.h"
#include "widgets/page_controls/preset_modal.h"

namespace brelo::sx_matrix {

const char* smallMenuText(SmallMenu entry) {
  switch (entry) {
    case SmallMenu::manual: return "Product Manual";
    case SmallMenu::portInfo: return "Input/Output Setup";
    case SmallMenu::modeNameSetup: return "Preset Names";
    case SmallMenu::saveMode: return "Save Preset";
    case SmallMenu::loadMode: return "Load Preset";
  }
  return "";
}

SmallMainPage::SmallMainPage(DriverPtr fresh, const char* prefix, std::span<const FamilyTabSpec> tabs, QWidget* parent)
    : FamilyMainPage({prefix, tabs}, parent),
      m_controller(std::move(fresh), SxMatrixPageController::Driver::routed, static_cast<int>(tabs.size())),
      m_tabs(!tabs.empty()) {
  connect(this, &FamilyMainPage::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  connect(&m_controller, &SxMatrixPageController::tabChanged, this, [this](int i) { showTab(i); });
}

SmallMainPage::~SmallMainPage() {
  if (!m_controller.disposed() && isMounted()) m_controller.dispose();
}

void SmallMainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showDevice(m_controller.device().get());
  if (m_tabs) showTab(m_controller.selectedTab());
  else setBody(makeBody());
}

QCoro::Task<void> SmallMainPage::runMenuEntry(int id) {
  const auto entry = static_cast<SmallMenu>(id);
  const DriverPtr device = m_controller.device();
  PageContext* ctx = context();
  switch (entry) {
    case SmallMenu::manual: {
      const QString model = device->item.kxId;
      co_await openManual(model);
      break;
    }
    case SmallMenu::portInfo: {
      auto open = portNamesStep(device);
      co_await m_controller.runPortNames(open);
      break;
    }
    case SmallMenu::modeNameSetup: {
      auto open = presetNamesStep(device);
      co_await m_controller.runPresetNames(open);
      break;
    }
    case SmallMenu::saveMode:
    case SmallMenu::loadMode: {
      const bool save = entry == SmallMenu::saveMode;
      auto open = dialogStep([this, device, ctx, save]() -> QDialog* {
        const PresetActionData data{device, {}};
        if (save) return new SaveModeModal(device, presetCommand(true), presetAction(true), data, ctx, this);
        return new LoadModeModal(device, presetCommand(false), presetAction(false), data, loadTitle(), {}, ctx, this);
      });
      co_await m_controller.runDialog(open);
      break;
    }
  }
}

}  // namespace brelo::sx_matrix
