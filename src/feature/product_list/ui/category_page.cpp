#include "feature/product_list/ui/category_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/controller_registry.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "widgets/custom_card.h"

namespace brelo {

CategoryPage::CategoryPage(QWidget* parent)
    : Page(parent), m_controller(nullptr), m_scroll(new QScrollArea(this)), m_grid(new catalogue_ui::CatalogueGrid) {
  setWindowTitle(QString::fromLatin1(product_list_text::kCategoryTitle));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setWidget(m_grid);
  layout->addWidget(m_scroll, 1);
  m_controller = new ProductListController(this, false);
  ControllerRegistry::put<ProductListController>(m_controller);
  connect(m_controller, &ProductListController::categoryUpdated, this, &CategoryPage::rebuild);
  startDetached(m_controller->init(), QStringLiteral("ProductListController.init()"));
  rebuild();
}

CategoryPage::~CategoryPage() { ControllerRegistry::remove<ProductListController>(m_controller); }

QString CategoryPage::title() const { return QString::fromLatin1(product_list_text::kCategoryTitle); }

void CategoryPage::start(const RouteArgs&) { m_controller->resetSort(); }

void CategoryPage::rebuild() {
  QList<QWidget*> cards;
  const QList<CategoryItem>& categories = m_controller->categoryList;
  for (int i = 0; i < categories.size(); ++i) {
    QPointer<ProductListController> controller(m_controller);
    cards.push_back(new CustomCard(categories[i], [controller, i] {
      if (controller) controller->selectCategory(i);
    }));
  }
  m_grid->setCells(cards);
}

void CategoryPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  m_grid->setSpec(categoryGridSpec(size()));
}

}  // namespace brelo
