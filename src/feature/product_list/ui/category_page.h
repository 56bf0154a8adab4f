#pragma once
// "Select Category": one card per catalogue category. The page owns the
// catalogue controller and makes it available to the model list page opened
// from it, for as long as it lives.
#include <QPointer>

#include "feature/product_list/product_list_controller.h"
#include "widgets/shell/page.h"

class QScrollArea;

namespace brelo {

namespace catalogue_ui {
class CatalogueGrid;
}

class CategoryPage : public Page {
  Q_OBJECT
 public:
  explicit CategoryPage(QWidget* parent = nullptr);
  ~CategoryPage() override;
  QString title() const override;
  void start(const RouteArgs& args) override;
  ProductListController* controller() const { return m_controller; }
  catalogue_ui::CatalogueGrid* grid() const { return m_grid; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  ProductListController* m_controller;
  QScrollArea* m_scroll;
  catalogue_ui::CatalogueGrid* m_grid;
};

}  // namespace brelo
