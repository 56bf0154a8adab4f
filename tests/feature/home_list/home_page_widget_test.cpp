// The home page's widgets offscreen: the body it chooses, the app bar, the
// long press, the drag handles and the empty home page's buttons.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include "common/app_paths.h"
#include "common/controller_registry.h"
#include "common/debug_log.h"
#include "common/network_info.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/home_list/home_constants.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/empty_home_widget.h"
#include "feature/home_list/ui/home_logo.h"
#include "services/net/local_ipv4.h"
#include "feature/home_list/ui/my_home_page.h"
#include "widgets/device_tile/product_list_tile.h"
#include "widgets/device_tile/tile_painter.h"
#include "widgets/theme.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::test;

namespace home_page_widget_test {

namespace home_page_widget_test {

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class HomePageWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
  }
  void TearDown() override { resetProcessWide(); }

  void storeDevices(const QStringList& tags) {
    const ProductItem p = ProductData::allProducts().front();
    for (const QString& tag : tags) {
      DeviceItem d;
      d.modelid = p.id;
      d.kxId = p.kxId;
      d.kxIdAlt = p.kxIdAlt;
      d.displayName = p.displayName;
      d.tag = tag;
      d.ipaddr = QStringLiteral("127.0.0.5");
      ASSERT_TRUE(run(DeviceData::insertDevice(d)));
    }
  }
  std::unique_ptr<MyHomePage> openHome() {
    auto page = std::make_unique<MyHomePage>();
    page->resize(480, 640);
    page->show();
    page->start(RouteArgs{});
    EXPECT_TRUE(waitUntil([&] { return page->controller()->initialLoadDone; }));
    return page;
  }
  QList<int> tagsOrder(const HomePageController& c) {
    QList<int> ids;
    for (const DeviceItem& d : c.devices) ids << d.id;
    return ids;
  }

  TempAppDirs dirs;
  FakeAppShell shell;
};

TEST_F(HomePageWidgetTest, NoDevicesShowsTheEmptyHomeWithoutListActions) {
  auto page = openHome();
  EXPECT_EQ(ControllerRegistry::find<HomePageController>(), page->controller());
  EXPECT_EQ(page->body(), MyHomePage::Body::emptyState);
  EXPECT_FALSE(page->listActionsShown());
  EXPECT_FALSE(page->bannerShown());

  // "Run Demo" here and "Demo" in the menu open the same demo page.
  page->emptyHome()->demoButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shell.demoOpened == 1; }));
  QMenu* menu = page->menuButton()->menu();
  ASSERT_NE(menu, nullptr);
  QStringList labels;
  for (QAction* a : menu->actions()) labels << a->text();
  EXPECT_EQ(labels, (QStringList{"About", "Demo", "Network Test", "Web Config", "Tools", "App Settings"}));
  menu->actions()[1]->trigger();
  ASSERT_TRUE(waitUntil([&] { return shell.demoOpened == 2; }));

  page.reset();
  EXPECT_EQ(ControllerRegistry::find<HomePageController>(), nullptr);
}

TEST_F(HomePageWidgetTest, NetworkTestFailsWithoutALocalNetwork) {
  auto page = openHome();
  ASSERT_TRUE(page->controller()->localNetworkCheck);
  ASSERT_TRUE(page->controller()->networkFailureBar);
  struct Reset {
    ~Reset() { LocalIpv4Platform::reset(); }
  } reset;
  // Loopback only: no local network, so no "Local network connected".
  LocalIpv4Platform::setInterfaceQuery([](bool) { return std::optional(QList<PlatformIpv4Interface>{}); });
  EXPECT_EQ(run(page->controller()->localNetworkCheck()), QString::fromLatin1(kPermissionFailure));
  LocalIpv4Platform::setInterfaceQuery([](bool) {
    return std::optional(QList<PlatformIpv4Interface>{{QStringLiteral("eth0"), {QStringLiteral("192.168.1.20")}}});
  });
  EXPECT_EQ(run(page->controller()->localNetworkCheck()), QString::fromLatin1(kPermissionSuccess));
}

TEST_F(HomePageWidgetTest, DevicesShowTheListAndTheFallbackBanner) {
  storeDevices({"One", "Two"});
  auto page = openHome();
  EXPECT_EQ(page->body(), MyHomePage::Body::list);
  EXPECT_TRUE(page->listActionsShown());
  EXPECT_EQ(page->deviceList()->model()->rowCount(), 2);

  DeviceData::storageFallbackMode().setValue(true);
  EXPECT_TRUE(page->bannerShown());
  DeviceData::storageFallbackMode().setValue(false);
  EXPECT_FALSE(page->bannerShown());
}

// The first frame builds neither the storage banner nor the single-device
// placeholder; each appears, whole, once the page needs it.
TEST_F(HomePageWidgetTest, BannerAndSingleDevicePlaceholderAreBuiltWhenFirstNeeded) {
  auto page = std::make_unique<MyHomePage>();
  page->resize(480, 640);
  page->show();
  const auto labelWith = [&](const char* text) {
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->text() == QString::fromUtf8(text)) return l;
    return static_cast<QLabel*>(nullptr);
  };
  EXPECT_EQ(labelWith(home_text::kOpeningDevice), nullptr);
  EXPECT_EQ(labelWith(home_text::kStorageFallback), nullptr);
  page->start(RouteArgs{});

  page->controller()->obscureHomeForSingleDeviceEntry = true;
  Q_EMIT page->controller()->mainChanged();
  EXPECT_EQ(page->body(), MyHomePage::Body::placeholder);
  QLabel* opening = labelWith(home_text::kOpeningDevice);
  ASSERT_NE(opening, nullptr);
  EXPECT_TRUE(opening->isVisible());

  DeviceData::storageFallbackMode().setValue(true);
  QLabel* banner = labelWith(home_text::kStorageFallback);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isVisible());
  // Between the app bar and the body.
  page->layout()->activate();
  const QWidget* bar = page->findChild<QWidget*>(QStringLiteral("homeAppBar"));
  const QWidget* body = page->findChild<QStackedWidget*>();
  ASSERT_TRUE(bar && body);
  EXPECT_GT(banner->height(), 0);
  EXPECT_GT(banner->geometry().top(), bar->geometry().bottom());
  EXPECT_LT(banner->geometry().bottom(), body->geometry().top());
  DeviceData::storageFallbackMode().setValue(false);
  EXPECT_FALSE(banner->isVisible());
}

// The first frame comes before the menu and the background picture are
// made (a task queued before the frame would run ahead of it and delay it).
TEST_F(HomePageWidgetTest, TheMenuAndThePictureAreMadeAfterTheFirstFrame) {
  struct FirstPaint : QObject {
    MyHomePage* page = nullptr;
    bool seen = false, menuThen = true, pictureThen = true;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && !seen) {
        seen = true;
        menuThen = page->findChild<QMenu*>() != nullptr;
        pictureThen = page->backgroundLoaded();
      }
      return false;
    }
  } first;
  auto page = std::make_unique<MyHomePage>();
  first.page = page.get();
  page->installEventFilter(&first);
  page->resize(480, 640);
  page->start(RouteArgs{});
  page->show();
  ASSERT_TRUE(waitUntil([&] { return first.seen; }));
  EXPECT_FALSE(first.menuThen);
  EXPECT_FALSE(first.pictureThen);
  EXPECT_TRUE(waitUntil([&] { return page->backgroundLoaded() && page->findChild<QMenu*>() != nullptr; }));
  page->removeEventFilter(&first);
}

TEST_F(HomePageWidgetTest, OnATallPageThePictureReachesUpToTheAppBar) {
  auto page = openHome();
  page->resize(900, 1000);  // taller than the picture fitted to the width
  ASSERT_TRUE(waitUntil([&] { return page->backgroundLoaded(); }));
  const QImage picture(Assets::path(QString::fromUtf8(home_text::kBackgroundAsset)));
  ASSERT_FALSE(picture.isNull());
  const int pictureTop = page->height() - picture.height() * page->width() / picture.width();
  ASSERT_GT(pictureTop, 100);
  const QWidget* bar = page->findChild<QWidget*>(QStringLiteral("homeAppBar"));
  ASSERT_NE(bar, nullptr);
  const QImage shot = page->grab().toImage();
  const int x = page->width() / 2;
  const QColor underBar = shot.pixelColor(x, bar->geometry().bottom() + 2);
  const QColor topOfPicture = shot.pixelColor(x, pictureTop + 1);
  EXPECT_NE(underBar, QColor(theme::kSurface));
  EXPECT_LE(std::abs(underBar.red() - topOfPicture.red()), 3);
  EXPECT_LE(std::abs(underBar.green() - topOfPicture.green()), 3);
  EXPECT_LE(std::abs(underBar.blue() - topOfPicture.blue()), 3);
}

TEST_F(HomePageWidgetTest, LongPressTogglesEditModeAndHandlesReorder) {
  storeDevices({"One", "Two", "Three"});
  auto page = openHome();
  DeviceListView* view = page->deviceList()->view();
  QWidget* vp = view->viewport();
  const QList<int> before = tagsOrder(*page->controller());
  QSignalSpy spy(view->listModel(), &DeviceListModel::editModeChanged);

  const QPoint onTile = view->tileRect(1).center();
  sendMouse(vp, QEvent::MouseButtonPress, onTile, Qt::LeftButton);
  ASSERT_TRUE(spy.wait(3000));
  sendMouse(vp, QEvent::MouseButtonRelease, onTile, Qt::NoButton);
  EXPECT_TRUE(page->deviceList()->editMode());
  EXPECT_TRUE(shell.pushes.isEmpty());

  // Drag the first row's handle below the last row.
  const QPoint handle = view->handleRect(0).center();
  const QPoint below = view->visualRect(view->model()->index(2, 0)).bottomLeft() - QPoint(-20, 2);
  sendMouse(vp, QEvent::MouseButtonPress, handle, Qt::LeftButton);
  EXPECT_TRUE(view->dragging());
  sendMouse(vp, QEvent::MouseMove, below, Qt::LeftButton);
  sendMouse(vp, QEvent::MouseButtonRelease, below, Qt::NoButton);
  EXPECT_EQ(tagsOrder(*page->controller()), (QList<int>{before[1], before[2], before[0]}));

  sendMouse(vp, QEvent::MouseButtonPress, onTile, Qt::LeftButton);
  ASSERT_TRUE(spy.wait(3000));
  sendMouse(vp, QEvent::MouseButtonRelease, onTile, Qt::NoButton);
  EXPECT_FALSE(page->deviceList()->editMode());
}

TEST_F(HomePageWidgetTest, AStoredReorderKeepsTheShownTilesAndTakesTheStoredOrder) {
  storeDevices({"One", "Two", "Three"});
  auto page = openHome();
  DeviceListModel* model = page->deviceList()->view()->listModel();
  const QList<int> before = tagsOrder(*page->controller());
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy rebuilds(model, &DeviceListModel::rebuilt);
  run(model->moveDevice(0, 2));
  // The new order is shown at once; the stored order that follows changes
  // no tile, so the list is not built a second time.
  EXPECT_EQ(rebuilds.count(), 2);
  EXPECT_EQ(resets.count(), 1);
  QList<int> ids;
  QList<int> orders;
  for (const DeviceItem& d : model->rows()) {
    ids << d.id;
    orders << d.listorder;
  }
  EXPECT_EQ(ids, (QList<int>{before[1], before[2], before[0]}));
  EXPECT_EQ(orders, (QList<int>{0, 1, 2})) << "the rows hold the stored order numbers";
  EXPECT_EQ(model->rows(), page->controller()->devices);
  // A changed record still builds the list anew.
  DeviceItem renamed = model->rows()[1];
  renamed.tag = QStringLiteral("Renamed");
  ASSERT_TRUE(run(DeviceData::updateDevice(renamed.id, renamed)));
  EXPECT_TRUE(waitUntil([&] { return resets.count() == 2; }));
  EXPECT_EQ(model->data(model->index(1), Qt::DisplayRole).toString(), QStringLiteral("Renamed"));
}

TEST_F(HomePageWidgetTest, TilesOfOneKindShareTheirProductAndEachUnknownKindIsLogged) {
  storeDevices({"One", "Two"});
  for (const QString& tag : {QStringLiteral("Odd A"), QStringLiteral("Odd B")}) {
    DeviceItem d;
    d.kxId = QStringLiteral("no-such-kind");
    d.tag = tag;
    d.ipaddr = QStringLiteral("127.0.0.6");
    ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  }
  DebugLog::clearRecent();
  auto page = openHome();
  DeviceListModel* model = page->deviceList()->view()->listModel();
  DebugLog::clearRecent();
  model->rebuild();
  ASSERT_EQ(model->rowCount(), 4);
  const ProductItem p = ProductData::allProducts().front();
  for (int row = 0; row < 4; ++row) {
    const bool known = model->rows()[row].kxId == p.kxId;
    EXPECT_EQ(model->tileView(row).visible, known) << row;
    if (known) {
      EXPECT_EQ(model->tileView(row).modelName, p.modelName) << row;
    }
  }
  const QString miss = QString::fromUtf8(home_text::kLogTileNoProduct) + QStringLiteral("no-such-kind");
  EXPECT_EQ(DebugLog::recent().filter(miss).size(), 2) << "one line for each device without a product";
}

TEST_F(HomePageWidgetTest, EditButtonOpensTheEditPage) {
  storeDevices({"One"});
  shell.autoClose = true;
  auto page = openHome();
  DeviceListView* view = page->deviceList()->view();
  const QPoint button = tile_paint::buttonRect(view->tileRect(0)).center();
  sendMouse(view->viewport(), QEvent::MouseButtonPress, button, Qt::LeftButton);
  sendMouse(view->viewport(), QEvent::MouseButtonRelease, button, Qt::NoButton);
  ASSERT_TRUE(waitUntil([&] { return shell.pushes.size() == 1; }));
  EXPECT_EQ(shell.pushes[0].args.mode, QStringLiteral("edit"));
}

TEST_F(HomePageWidgetTest, TileWidgetWithoutProductTakesNoSpace) {
  const QList<ProductItem> products = ProductData::allProducts();
  DeviceItem known;
  known.kxId = QStringLiteral("519");
  known.tag = QStringLiteral("Rack");
  DeviceItem unknown = known;
  unknown.kxId = QStringLiteral("404");
  int taps = 0;
  TileActions actions;
  actions.onLogin = [&taps](QPointer<PageContext>, DeviceItem) -> QCoro::Task<void> {
    ++taps;
    co_return;
  };
  ProductListTile shown(products, known, TileMode::demo, actions);
  ProductListTile hidden(products, unknown, TileMode::demo, actions);
  EXPECT_GT(shown.sizeHint().height(), 0);
  EXPECT_EQ(hidden.sizeHint(), QSize(0, 0));
  EXPECT_EQ(shown.view().buttonTooltip, QStringLiteral("Details"));
  shown.resize(360, tile_paint::kTileHeight);
  hidden.resize(360, tile_paint::kTileHeight);
  sendMouse(&shown, QEvent::MouseButtonPress, QPoint(60, 30), Qt::LeftButton);
  sendMouse(&shown, QEvent::MouseButtonRelease, QPoint(60, 30), Qt::NoButton);
  sendMouse(&hidden, QEvent::MouseButtonPress, QPoint(60, 30), Qt::LeftButton);
  sendMouse(&hidden, QEvent::MouseButtonRelease, QPoint(60, 30), Qt::NoButton);
  ASSERT_TRUE(waitUntil([&] { return taps >= 1; }));
  EXPECT_EQ(taps, 1);
}

TEST_F(HomePageWidgetTest, HomeTileShowsTheIndicatorAndRunsTheLongPress) {
  HomePageController controller;
  controller.allProducts = ProductData::allProducts();
  int longPresses = 0;
  DeviceItem roku;
  roku.id = 4;
  roku.kxId = QStringLiteral("-10");
  roku.ipaddr = QStringLiteral("192.168.1.20");
  roku.tag = QStringLiteral("Lounge");
  ProductListTile tile(controller.allProducts, roku, TileMode::home, controller.tileActions([&] { ++longPresses; }));
  // Never opened here: the indicator's "never" look, not the reachable one.
  EXPECT_FALSE(tile.view().online);
  EXPECT_EQ(tile.view().link, LinkSeen::never);
  EXPECT_EQ(tile.view().designation, QStringLiteral("Roku"));
  EXPECT_EQ(tile.view().buttonTooltip, QStringLiteral("Edit device"));

  tile.resize(360, tile_paint::kTileHeight);
  sendMouse(&tile, QEvent::MouseButtonPress, QPoint(60, 30), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return longPresses == 1; }));
  sendMouse(&tile, QEvent::MouseButtonRelease, QPoint(60, 30), Qt::NoButton);
  EXPECT_TRUE(shell.pushes.isEmpty());

  // A web link has no indicator; the same device again asks nothing new.
  DeviceItem link = roku;
  link.kxId = QStringLiteral("-3");
  tile.setDevice(link);
  EXPECT_FALSE(tile.view().online);
  EXPECT_EQ(tile.view().link, LinkSeen::none);
  tile.setDevice(link);
  EXPECT_EQ(tile.state().evaluations(), 2);
}

// The first line's right-hand label is drawn whatever it reads: "KX-" and
// the id, or the model name again (a Roku shows "Roku" at both ends).
TEST_F(HomePageWidgetTest, TheRightHandLabelIsDrawnEvenWhenItRepeatsTheModelName) {
  const QList<ProductItem> products = ProductData::allProducts();
  for (const char* kxId : {"-10", "519"}) {
    SCOPED_TRACE(kxId);
    DeviceItem d;
    d.id = 4;
    d.kxId = QString::fromLatin1(kxId);
    d.ipaddr = QStringLiteral("127.0.0.5");
    d.tag = QStringLiteral("Lounge");
    ProductListTile tile(products, d, TileMode::home, TileActions{});
    ASSERT_TRUE(tile.view().visible);
    const TileView shown = tile.view();
    TileView bare = shown;
    bare.designation.clear();
    constexpr int kWidth = 360;
    const QRect box(0, 0, kWidth, tile_paint::tileHeight(shown, kWidth));
    auto paint = [&](const TileView& v) {
      QImage image(box.size(), QImage::Format_ARGB32);
      image.fill(Qt::transparent);
      QPainter p(&image);
      tile_paint::paintTile(p, box, v);
      p.end();
      return image;
    };
    const QImage with = paint(shown), without = paint(bare);
    // The label's column: the last two fifths of the text, before the button.
    const int textLeft = 2 * tile_paint::kPictureInset + tile_paint::kPictureWidth;
    const int textRight = kWidth - tile_paint::kButtonWidth;
    const int columnLeft = textLeft + (textRight - textLeft) * 3 / 5;
    int inked = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = columnLeft; x < textRight; ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) ++inked;
    EXPECT_GT(inked, 20) << shown.designation.toStdString();
  }
}

}  // namespace home_page_widget_test

// The logo decoded on the thread pool is the asset's picture, taken as often
// as asked.
TEST(HomeLogoTest, ThePreloadedLogoIsTheAssetItself) {
  const QImage direct(Assets::path(QString::fromUtf8(home_text::kLogoAsset)));
  ASSERT_FALSE(direct.isNull());
  HomeLogo::preload();
  HomeLogo::preload();  // once per application object
  const QPixmap first = HomeLogo::pixmap();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.size(), direct.size());
  EXPECT_EQ(first.toImage().convertToFormat(QImage::Format_ARGB32), direct.convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(HomeLogo::pixmap().size(), direct.size());
}

// At one device pixel per pixel the app bar's logo is, pixel for pixel, what
// the bar would draw from the full logo scaled into its icon box.
TEST(HomeLogoTest, TheBarLogoIsTheFullLogoAtTheBarsSize) {
  ASSERT_EQ(qGuiApp->devicePixelRatio(), 1.0);
  const QPixmap full = HomeLogo::pixmap();
  ASSERT_FALSE(full.isNull());
  const QImage expected =
      QIcon(full).pixmap(HomeLogo::kBarIconSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
  const QPixmap bar = HomeLogo::barPixmap();
  ASSERT_FALSE(bar.isNull());
  EXPECT_EQ(bar.size(), expected.size());
  const QImage shown =
      QIcon(bar).pixmap(HomeLogo::kBarIconSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_TRUE(shown == expected) << "the bar's logo differs from the full logo scaled to the bar";
}

}  // namespace home_page_widget_test
