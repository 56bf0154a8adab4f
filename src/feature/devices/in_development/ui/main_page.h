#pragma once
// "/MainPageinDevelopment": a notice and a way back to the home list, over
// the standard device-page lifecycle (start on push, save on leave).
#include "feature/devices/in_development/main_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QPushButton;

namespace brelo::inDevelopment {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  MainPageController* controller() { return &m_controller; }
  QPushButton* backButton() const { return m_back; }

  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

 private:
  void redraw();

  MainPageController m_controller;
  QLabel* m_notice;
  QPushButton* m_back;
};

}  // namespace brelo::inDevelopment
