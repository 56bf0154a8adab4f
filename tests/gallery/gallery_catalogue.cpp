// Samples of the catalogue pages, the sort menu and the demo page, on the
// shipped catalogue.
#include "common/controller_registry.h"
#include "feature/demo/ui/demo_home_page.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "feature/product_list/ui/sort_listview.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery {
namespace gallery_catalogue {

namespace {

const QSize kCatalogueLandscape(1100, 700);
const QSize kCataloguePortrait(420, 820);

QWidget* catalogueCategoryPage() {
  return inNavigator(new CategoryPage);
}

// The model list over a controller of its own, as the category page below would share it.
QWidget* catalogueModelList(const QString& category, QSize size) {
  auto* controller = new ProductListController;
  ControllerRegistry::put<ProductListController>(controller);
  for (int i = 0; i < controller->categoryList.size(); ++i)
    if (controller->categoryList[i].title == category) controller->selectCategory(i);
  auto* page = new ProductListPage;
  controller->setParent(page);
  page->resize(size);
  return inNavigator(page);
}

bool catalogueHasCells(QWidget* w) {
  if (auto* c = w->findChild<CategoryPage*>()) return c->controller()->categoryList.size() > 0;
  return true;
}

Registrar catalogueCategoriesLandscapeSample({"catalogue_categories_landscape", kCatalogueLandscape, catalogueCategoryPage, catalogueHasCells});
// A wide window: every category title reads whole.
Registrar catalogueCategoriesWideSample({"catalogue_categories_1600", QSize(1600, 900), catalogueCategoryPage, catalogueHasCells});
// The window's opening size: three cards a row, each inside its own cell.
Registrar catalogueCategoriesOpeningSizeSample({"catalogue_categories_900", QSize(900, 640), catalogueCategoryPage, catalogueHasCells});
Registrar catalogueCategoriesPortraitSample({"catalogue_categories_portrait", kCataloguePortrait, catalogueCategoryPage, catalogueHasCells});
Registrar catalogueModelsLandscapeSample({"catalogue_models_landscape", kCatalogueLandscape,
                           [] { return catalogueModelList(QStringLiteral("AV Network Switches"), kCatalogueLandscape); }, {}});
Registrar catalogueModelsPortraitSample({"catalogue_models_portrait", kCataloguePortrait,
                          [] { return catalogueModelList(QStringLiteral("Remotes"), kCataloguePortrait); }, {}});
Registrar catalogueSortMenuSample({"catalogue_sort_menu_open", kCataloguePortrait, [] {
  QWidget* nav = catalogueModelList(QStringLiteral("Matrices and Processors"), kCataloguePortrait);
  auto* page = nav->findChild<ProductListPage*>();
  page->controller()->chooseSortEntry(QString::fromLatin1(product_list_text::kByModelName));
  page->controller()->chooseSortEntry(QString::fromLatin1(product_list_text::kSortDescending));
  // The menu as it drops below the button (a popup window is not part of the page's picture).
  auto* panel = new SortMenuPanel(page->controller(), nav);
  panel->move(kCataloguePortrait.width() - panel->width() - 8, 56);
  panel->raise();
  return nav;
}, {}});
Registrar demoHomeSample({"demo_home", QSize(900, 760), [] {
  return inNavigator(new DemoHomePage);
}, [](QWidget* w) { return !w->findChild<DemoHomePage*>()->tiles().isEmpty(); }});

}  // namespace
}  // namespace gallery_catalogue
}  // namespace brelo::test::gallery
