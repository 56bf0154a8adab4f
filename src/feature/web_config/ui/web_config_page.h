#pragma once
// The Web Config page: starts the web configuration server for the browser
// while it is open, shows its address and offers to stop and restart it.
#include <QPointer>

#include "feature/web_config/web_config_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QPushButton;

namespace brelo::web_config {

inline constexpr const char* kWebConfigTitle = "Web Config Page";
inline constexpr const char* kStartButton = "Start HTTP Server";
inline constexpr const char* kTerminateButton = "Terminate HTTP Server";

class WebConfigPage : public Page {
  Q_OBJECT
 public:
  explicit WebConfigPage(WebConfigServer* server = nullptr, int port = 8080, QWidget* parent = nullptr);
  ~WebConfigPage() override;

  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;
  void handleLeft(const RouteResult& result) override;

  WebConfigPageController* controller() const { return m_controller; }
  QPushButton* serverButton() const { return m_button; }
  QLabel* statusLabel() const { return m_status; }

 private:
  void redraw();
  void handleButton();

  WebConfigPageController* m_controller;
  QPushButton* m_button;
  QLabel* m_status;
};

}  // namespace brelo::web_config
