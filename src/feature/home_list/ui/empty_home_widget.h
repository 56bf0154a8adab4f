#pragma once
// The home page's body when no device is stored: the logo and the first
// steps (add a device, run the demo, read the catalogue).
#include <QWidget>

#include "feature/home_list/home_page_controller.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brelo {

class EmptyHomeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyHomeWidget(HomePageController* controller, QWidget* parent = nullptr);
  QPushButton* addButton() const { return m_add; }
  QPushButton* demoButton() const { return m_demo; }
  QPushButton* catalogButton() const { return m_catalog; }
  QWidget* column() const { return m_column; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applySizes();
  PageContext* pageContext() const;

  QPointer<HomePageController> m_controller;
  QScrollArea* m_scroll;
  QWidget* m_column;
  QPushButton* m_logo;
  QPushButton* m_add;
  QPushButton* m_demo;
  QPushButton* m_catalog;
  double m_logoAspect = 0.3;
};

}  // namespace brelo
