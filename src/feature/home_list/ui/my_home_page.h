#pragma once
// The home page (route "/"): the app bar (About logo, catalogue, add, menu),
// the storage-fallback banner, and the body its controller chooses: the
// spinner of the first load, the empty home page, the device list, or the
// single-device placeholder.
#include <QColor>
#include <QPixmap>
#include <QPointer>

#include "feature/home_list/home_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brelo {

class DeviceListWidget;
class EmptyHomeWidget;

class MyHomePage : public Page {
  Q_OBJECT
 public:
  explicit MyHomePage(QWidget* parent = nullptr);
  ~MyHomePage() override;

  QString title() const override;
  void start(const RouteArgs& args) override;

  HomePageController* controller() const { return m_controller; }
  // Built on first use.
  DeviceListWidget* deviceList();
  EmptyHomeWidget* emptyHome();
  // What the body shows now.
  enum class Body { blank, spinner, emptyState, list, placeholder };
  Body body() const { return m_body; }
  bool bannerShown() const;
  bool listActionsShown() const;
  // The background picture has been loaded (it is read after the first frame).
  bool backgroundLoaded() const { return !m_background.isNull(); }
  QToolButton* menuButton() {
    buildMenu();
    return m_menu;
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void redraw();
  QWidget* buildAppBar();
  void buildMenu();
  QWidget* centred(QWidget* inner, const QString& text);
  QWidget* placeholder();
  QLabel* banner();

  HomePageController* m_controller;
  QWidget* m_appBar = nullptr;
  QToolButton* m_logo = nullptr;
  QToolButton* m_catalog = nullptr;
  QToolButton* m_add = nullptr;
  QToolButton* m_menu = nullptr;
  QLabel* m_banner = nullptr;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_blank = nullptr;
  QWidget* m_spinner = nullptr;
  QWidget* m_placeholder = nullptr;
  EmptyHomeWidget* m_empty = nullptr;
  DeviceListWidget* m_list = nullptr;
  QPixmap m_background;
  // The picture's top edge: the page above the picture continues in it.
  QColor m_backgroundTop;
  // The menu and the background picture are made once the first frame is
  // drawn: a task queued before it (a zero timer) would run before the frame.
  void afterFirstFrame();
  bool m_backgroundWanted = false;
  bool m_firstFrameDrawn = false;
  bool m_afterFirstFrameQueued = false;
  Body m_body = Body::blank;
};

}  // namespace brelo
