#pragma once
// One demo record in the demo list: picture, model name and designation,
// the product's display name, and a "Details" button. A record without
// exactly one catalogue product draws nothing (its slot stays empty).
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "data/device_item.h"

class QToolButton;

namespace brelo {

class HomePageDemoController;
class PageContext;

class DemoDeviceTile : public QWidget {
  Q_OBJECT
 public:
  DemoDeviceTile(const DeviceItem& item, HomePageDemoController* controller, PageContext* context,
                 QWidget* parent = nullptr);
  const DeviceItem& deviceItem() const { return m_item; }
  bool hasProduct() const { return m_hasProduct; }
  QToolButton* detailsButton() const { return m_details; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DeviceItem m_item;
  QPointer<HomePageDemoController> m_controller;
  QPointer<PageContext> m_context;
  QPixmap m_picture;
  bool m_remote = false;
  bool m_hasProduct = false;
  QToolButton* m_details = nullptr;
};

// Icons of the demo page, drawn in the theme's colours.
QIcon demoArticleIcon(const QColor& colour);
QIcon demoReaderIcon(const QColor& colour);
QIcon demoInfoIcon(const QColor& colour);

}  // namespace brelo
