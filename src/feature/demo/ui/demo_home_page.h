#pragma once
// "Demo Devices": the example records from the demo list asset, opened
// without equipment. The catalogue and About are a tap away in the title bar.
#include <QList>

#include "feature/demo/home_page_demo_controller.h"
#include "widgets/device_tile/product_list_tile.h"
#include "widgets/shell/page.h"

class QToolButton;
class QVBoxLayout;

namespace brelo {



class DemoHomePage : public Page {
  Q_OBJECT
 public:
  explicit DemoHomePage(QWidget* parent = nullptr);
  QString title() const override;
  void start(const RouteArgs& args) override;
  HomePageDemoController* controller() const { return m_controller; }
  const QList<ProductListTile*>& tiles() const { return m_tiles; }
  QToolButton* catalogButton() const { return m_catalog; }
  QToolButton* aboutButton() const { return m_about; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  TileActions demoTileActions();
  void applyInsets();
  HomePageDemoController* m_controller;
  QWidget* m_column = nullptr;
  QVBoxLayout* m_list = nullptr;
  QList<ProductListTile*> m_tiles;
  QToolButton* m_catalog = nullptr;
  QToolButton* m_about = nullptr;
};

}  // namespace brelo
