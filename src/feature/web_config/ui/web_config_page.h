#pragma once
// The Web Config page: starts the web configuration server for the browser
// while it is open, shows its address and offers to stop and restart it.
#include <QPointer>

#include "feature/web_config/web_config_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::web_config {

inline constexpr const char* kWebConfigTitle = "Web Config Page";
inline constexpr const char* kStartButton = "Start HTTP Server";
inline constexpr const char* kTerminateButton = "Terminate HTTP Server";
inline constexpr const char* kCopyUrlButton = "Copy";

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
  // While the server runs: one single-line field per address, in order.
  QList<QLineEdit*> urlFields() const;
  QList<QPushButton*> copyButtons() const;

 private:
  void redraw();
  void handleButton();
  void showUrls(const QStringList& urls);

  WebConfigPageController* m_controller;
  QPushButton* m_button;
  QLabel* m_status;
  QWidget* m_urls;
  QVBoxLayout* m_urlRows;
  QStringList m_shownUrls;
};

}  // namespace brelo::web_config
