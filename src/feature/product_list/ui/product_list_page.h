#pragma once
// "Select Model": the products of the chosen category, with the sort menu in
// the title bar. It works on the controller of the category page below it;
// opened without one, it says so and offers the way back.
#include <QPointer>

#include "feature/product_list/product_list_controller.h"
#include "widgets/shell/page.h"

class QPushButton;
class QScrollArea;
class QLabel;

namespace brelo {

namespace catalogue_ui {
class CatalogueGrid;
}
class SortListview;

namespace product_list_text {
inline constexpr const char* kNoCatalogue = "No category is open. Go back and choose one.";
inline constexpr const char* kBack = "Back";
}  // namespace product_list_text

class ProductListPage : public Page {
  Q_OBJECT
 public:
  explicit ProductListPage(QWidget* parent = nullptr);
  QString title() const override;
  void start(const RouteArgs& args) override;
  ProductListController* controller() const { return m_controller; }
  catalogue_ui::CatalogueGrid* grid() const { return m_grid; }
  SortListview* sortButton() const { return m_sort; }
  QPushButton* backButton() const { return m_back; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  QPointer<ProductListController> m_controller;
  catalogue_ui::CatalogueGrid* m_grid = nullptr;
  SortListview* m_sort = nullptr;
  QPushButton* m_back = nullptr;
};

}  // namespace brelo
