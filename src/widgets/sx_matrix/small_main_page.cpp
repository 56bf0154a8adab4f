#include "widgets/sx_matrix/small_main_page.h"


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
  setMenu(familyMenu(kStandardFamilyMenu<SmallMenu>, smallMenuText));
  bindController(&m_controller);
}

SmallMainPage::~SmallMainPage() { releaseController(); }

void SmallMainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  showController();
}

QWidget* SmallMainPage::makeTab(int index) {
  Q_UNUSED(index);
  return m_tabs ? nullptr : makeBody();
}

}  // namespace brelo::sx_matrix
