// Samples of the catalogue pages, the sort menu and the demo page, on the
// shipped catalogue.
#include "common/controller_registry.h"
#include "feature/demo/ui/demo_home_page.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "feature/product_list/ui/sort_listview.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace {

const QSize kCatalogueLandscape(1100, 700);
const QSize kCataloguePortrait(420, 820);

QWidget* catalogueCategoryPage() {
  auto* page = new CategoryPage;
  page->start({});
  return page;
}

// The model list over a controller of its own, as the category page below would share it.
ProductListPage* catalogueModelList(const QString& category, QSize size) {
  auto* controller = new ProductListController;
  ControllerRegistry::put<ProductListController>(controller);
  for (int i = 0; i < controller->categoryList.size(); ++i)
    if (controller->categoryList[i].title == category) controller->selectCategory(i);
  auto* page = new ProductListPage;
  controller->setParent(page);
  page->resize(size);
  page->start({});
  return page;
}

bool catalogueHasCells(QWidget* w) {
  if (auto* c = qobject_cast<CategoryPage*>(w)) return c->controller()->categoryList.size() > 0;
  return true;
}

Registrar catalogueCategoriesLandscapeSample({"catalogue_categories_landscape", kCatalogueLandscape, catalogueCategoryPage, catalogueHasCells});
Registrar catalogueCategoriesPortraitSample({"catalogue_categories_portrait", kCataloguePortrait, catalogueCategoryPage, catalogueHasCells});
Registrar catalogueModelsLandscapeSample({"catalogue_models_landscape", kCatalogueLandscape,
                           [] { return catalogueModelList(QStringLiteral("AV Network Switches"), kCatalogueLandscape); }, {}});
Registrar catalogueModelsPortraitSample({"catalogue_models_portrait", kCataloguePortrait,
                          [] { return catalogueModelList(QStringLiteral("Remotes"), kCataloguePortrait); }, {}});
Registrar catalogueSortMenuSample({"catalogue_sort_menu_open", kCataloguePortrait, [] {
  ProductListPage* page = catalogueModelList(QStringLiteral("Matrices and Processors"), kCataloguePortrait);
  page->controller()->chooseSortEntry(QString::fromLatin1(product_list_text::kByModelName));
  page->controller()->chooseSortEntry(QString::fromLatin1(product_list_text::kSortDescending));
  // The menu as it drops below the button (a popup window is not part of the page's picture).
  auto* panel = new SortMenuPanel(page->controller(), page);
  panel->move(kCataloguePortrait.width() - panel->width() - 8, 56);
  panel->raise();
  return static_cast<QWidget*>(page);
}, {}});
Registrar demoHomeSample({"demo_home", QSize(900, 760), [] {
  auto* page = new DemoHomePage;
  page->start({});
  return static_cast<QWidget*>(page);
}, [](QWidget* w) { return !static_cast<DemoHomePage*>(w)->tiles().isEmpty(); }});

}  // namespace
}  // namespace brelo::test::gallery
