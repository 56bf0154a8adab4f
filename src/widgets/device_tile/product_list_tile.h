#pragma once
// One device in a device list, as a widget: the product picture, model name
// and designation, the device's tag (demo list: the product's name), the
// online indicator (home list) and the action button. A tap opens the device;
// a long press runs the list's long-press action. A device without a single
// catalogue product draws nothing and takes no space.
#include <QList>
#include <QTimer>
#include <QWidget>

#include "feature/home_list/product_tile_state.h"

namespace brelo {

class ProductListTile : public QWidget {
  Q_OBJECT
 public:
  ProductListTile(QList<ProductItem> products, DeviceItem device, TileMode mode, TileActions actions,
                  QWidget* parent = nullptr);

  // Redraws for a changed device or catalogue (the status is asked again only for a new key).
  void setDevice(DeviceItem device);
  void setProducts(QList<ProductItem> products);
  const TileView& view() const { return m_view; }
  const DeviceItem& device() const { return m_device; }
  ProductTileState& state() { return m_state; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return m_view.visible ? QSize(0, sizeHint().height()) : QSize(0, 0); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void rebuild();
  void tap();
  PageContext* pageContext() const;

  QList<ProductItem> m_products;
  DeviceItem m_device;
  TileMode m_mode;
  TileActions m_actions;
  ProductTileState m_state;
  TileView m_view;
  QTimer m_longPress;
  QPoint m_pressPos;
  bool m_pressed = false;
  bool m_longPressed = false;
};

}  // namespace brelo
