#pragma once
// The main page of the small Sx matrices (KX-435, KX-702) on the shared
// matrix shell, over the route's driver: the family's tabs or body, and the
// menu (manual, port names, preset names, preset save and load) whose name
// editors send through the driver.
#include <span>

#include "feature/devices/local_model/sx_matrix_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::sx_matrix {

enum class SmallMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
const char* smallMenuText(SmallMenu entry);

class SmallMainPage : public FamilyMainPage {
  Q_OBJECT
 public:
  SmallMainPage(DriverPtr fresh, const char* prefix, std::span<const FamilyTabSpec> tabs, QWidget* parent = nullptr);
  ~SmallMainPage() override;

  SxMatrixPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;

 protected:
  // The body of a page without tabs.
  virtual QWidget* makeBody() { return nullptr; }
  QWidget* makeTab(int index) override;
  // The name editors' redraw is the tabs' own.
  void redrawTab() override {}

 private:
  SxMatrixPageController m_controller;
  bool m_tabs;
};

}  // namespace brelo::sx_matrix
