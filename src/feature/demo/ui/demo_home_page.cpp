#include "feature/demo/ui/demo_home_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/demo/ui/demo_icons.h"
#include "widgets/device_tile/product_list_tile.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kDemoTileHeight = 82;
constexpr int kDemoListMaxWidth = 1000;
constexpr int kDemoTrailingGap = 50;
constexpr double kDemoSideInset = 0.05;
constexpr double kDemoTopInset = 0.02;

QToolButton* demoBarButton(const QIcon& icon, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setIcon(icon);
  b->setIconSize(QSize(24, 24));
  b->setFixedSize(40, 40);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}
}  // namespace

DemoHomePage::DemoHomePage(QWidget* parent) : Page(parent), m_controller(new HomePageDemoController(this)) {
  setWindowTitle(title());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Title bar: the title centred, the two actions at the end.
  // The two actions sit in the navigator's top bar, beside the title.
  auto* bar = new QWidget(this);
  auto* actions = new QHBoxLayout(bar);
  actions->setContentsMargins(0, 0, 0, 0);
  actions->setSpacing(theme::kSpacingSmall / 2);
  m_catalog = demoBarButton(demoReaderIcon(theme::kOnSurfaceVariant), bar);
  m_about = demoBarButton(demoInfoIcon(theme::kOnSurfaceVariant), bar);
  actions->addWidget(m_catalog);
  actions->addWidget(m_about);
  setTopBarActions(bar);
  connect(m_catalog, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->openCatalog(), QStringLiteral("open catalog")); });
  connect(m_about, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->openAbout(), QStringLiteral("open about")); });

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* centring = new QHBoxLayout(body);
  m_column = new QWidget(body);
  m_column->setMaximumWidth(kDemoListMaxWidth);
  m_list = new QVBoxLayout(m_column);
  m_list->setContentsMargins(0, 0, 0, 0);
  m_list->setSpacing(0);
  centring->addStretch(0);
  centring->addWidget(m_column, 1);
  centring->addStretch(0);
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);

  connect(m_controller, &HomePageDemoController::mainUpdated, this, &DemoHomePage::rebuild);
  rebuild();
}

QString DemoHomePage::title() const { return QString::fromLatin1(demo_text::kTitle); }

void DemoHomePage::start(const RouteArgs&) {
  startDetached(m_controller->initDemo(), QString::fromLatin1(demo_text::kInitDemoLine));
}

TileActions DemoHomePage::demoTileActions() {
  TileActions actions;
  QPointer<HomePageDemoController> controller(m_controller);
  actions.onLogin = [controller](QPointer<PageContext> context, DeviceItem device) -> QCoro::Task<void> {
    if (controller) co_await controller->onLogin(context, device);
  };
  // The demo list is read again once the device page has been pushed.
  actions.afterLogin = [controller] {
    if (controller) startDetached(controller->initDemo(), QString::fromLatin1(demo_text::kInitDemoLine));
  };
  actions.onPressEdit = [controller](DeviceItem device) {
    if (controller) startDetached(controller->onPressed(device), QStringLiteral("demo details"));
  };
  return actions;
}

void DemoHomePage::rebuild() {
  while (QLayoutItem* item = m_list->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  m_tiles.clear();
  const QList<DeviceItem>& devices = m_controller->deviceList;
  for (qsizetype i = 0; i < devices.size(); ++i) {
    auto* tile = new ProductListTile(m_controller->allProducts, devices[i], TileMode::demo, demoTileActions(), m_column);
    tile->setObjectName(QString::fromLatin1(demo_text::kTileKeyPrefix) + QString::number(i));
    tile->setFixedHeight(kDemoTileHeight);
    m_list->addWidget(tile);
    m_tiles.push_back(tile);
  }
  m_list->addSpacing(kDemoTrailingGap);
  m_list->addStretch(1);
  applyInsets();
}

void DemoHomePage::applyInsets() {
  if (auto* centring = qobject_cast<QHBoxLayout*>(m_column->parentWidget()->layout())) {
    const int side = int(width() * kDemoSideInset);
    const int top = int(height() * kDemoTopInset);
    centring->setContentsMargins(side, top, side, top);
  }
}

void DemoHomePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  applyInsets();
}

}  // namespace brelo
