#include "feature/product_list/ui/product_list_page.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/controller_registry.h"
#include "common/debug_log.h"
#include "common/network_info.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "feature/product_list/ui/product_row.h"
#include "feature/product_list/ui/sort_listview.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

QCoro::Task<void> catalogueAnnounceLocalNetwork() {
  auto asking = triggerLocalNetworkPermission();
  const QString answer = co_await std::move(asking);
  if (answer == QLatin1String(product_list_text::kPermissionSuccess))
    debugLog(QString::fromLatin1(product_list_text::kLocalNetworkConnected));
}

}  // namespace

ProductListPage::ProductListPage(QWidget* parent)
    : Page(parent), m_controller(ControllerRegistry::find<ProductListController>()) {
  setWindowTitle(title());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!m_controller) {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(theme::kSpacing);
    column->addStretch(1);
    auto* text = new QLabel(QString::fromLatin1(product_list_text::kNoCatalogue), box);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(theme::font(theme::kBodyLarge));
    column->addWidget(text);
    m_back = new QPushButton(QString::fromLatin1(product_list_text::kBack), box);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [] {
      if (AppShell* shell = AppShell::instance()) shell->pop(std::nullopt);
    });
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch(2);
    layout->addWidget(box, 1);
    return;
  }
  m_sort = new SortListview(m_controller, this);
  setTopBarActions(m_sort);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid = new catalogue_ui::CatalogueGrid;
  scroll->setWidget(m_grid);
  layout->addWidget(scroll, 1);
  connect(m_controller, &ProductListController::mainUpdated, this, &ProductListPage::rebuild);
  rebuild();
}

QString ProductListPage::title() const { return QString::fromLatin1(product_list_text::kModelTitle); }

void ProductListPage::start(const RouteArgs&) {
  startDetached(catalogueAnnounceLocalNetwork(), QStringLiteral("local network permission"));
  if (m_controller) m_controller->notifyListeners(QString::fromLatin1(product_list_text::kGroupMain));
}

void ProductListPage::rebuild() {
  if (!m_controller || !m_grid) return;
  QList<QWidget*> rows;
  for (const ProductItem& product : m_controller->productList) rows.push_back(new ProductRow(product, m_controller));
  m_grid->setCells(rows);
}

void ProductListPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (m_grid) m_grid->setSpec(productGridSpec(size()));
}

}  // namespace brelo
