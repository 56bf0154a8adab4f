#pragma once
// "/MainPageWebShortcut": the web link's address with a button that opens it;
// the address opens once by itself after the first frame.
#include "feature/devices/web_shortcut/web_shortcut_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QPushButton;

namespace brelo::web_shortcut {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  PageController* controller() { return &m_controller; }
  QPushButton* openButton() const { return m_open; }
  QPushButton* backButton() const { return m_back; }
  QString addressShown() const;

  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;

 Q_SIGNALS:
  // After the automatic open was tried (tests wait on it).
  void firstFrameHandled();

 private:
  QLabel* m_address;
  QPushButton* m_open;
  QPushButton* m_back;
  PageController m_controller;
};

}  // namespace brelo::web_shortcut
