// The device-panel button on a real scene inside a window with the page's
// scope and overlay: a click opens the target device's page in the side
// panel, frames the button, and the panel closes from its header, its
// barrier and with the page.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "common/basic_driver.h"
#include "common/login_switch.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/driver_registry.h"
#include "feature/devices/kx7/components/ui/layout_device_panel_button_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_host_scope.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_overlay.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "routes/ui/app_pages.h"
#include "feature/devices/kx204/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "routes/ui/placeholder_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"
#include "widgets/shell/page.h"
#include "widgets/spinner.h"

using namespace brelo;
using namespace brelo::kx7;
using namespace brelo::test;

namespace device_panel_overlay_test {

namespace panel_overlay_test {

QCoro::Task<LoginOutcome> refusedLogin(DeviceItem) {
  LoginOutcome out;
  out.result = ConnResult::ipError;
  co_return out;
}

class OpeningGate : public QObject {
  Q_OBJECT
 public:
  void open() {
    m_open = true;
    Q_EMIT opened();
  }
  bool isOpen() const { return m_open; }
 Q_SIGNALS:
  void opened();

 private:
  bool m_open = false;
};

QCoro::Task<LoginOutcome> gatedLogin(OpeningGate* gate, DeviceItem record) {
  if (!gate->isOpen()) co_await qCoro(gate, &OpeningGate::opened);
  LoginOutcome out;
  out.result = ConnResult::success;
  out.device = std::make_shared<NoLoginDriver>(record.kxId);
  co_return out;
}

// A control-panel page in miniature: the scope over the page content (a
// canvas view with one device-panel button) and the overlay stacked on top.
struct PanelPage {
  explicit PanelPage(DevicePanelServices services, std::optional<qint64> target, bool editMode = false) {
    window.resize(1000, 600);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    host = new DevicePanelHost(std::move(services), &window);
    scope = new DevicePanelHostScope(host, &window);
    column->addWidget(scope);
    view = new QGraphicsView(&scene);
    scene.setSceneRect(0, 0, 980, 580);
    scope->setContent(view);
    overlay = new DevicePanelOverlay(host, scope);
    scope->setOverlay(overlay);

    auto env = std::make_shared<ControlEnvironment>();
    env->showFeedbackBubbles = true;
    env->isEditMode = editMode;
    auto component = std::make_shared<DevicePanelButtonComponent>(QStringLiteral("tv1"), QStringLiteral("Lounge TV"),
                                                                  40, 40, 160, 56);
    component->targetDeviceId = target;
    button = new LayoutDevicePanelButtonItem(env, component);
    button->setPos(component->x, component->y);
    scene.addItem(button);
    window.show();
  }

  bool click() {
    QSignalSpy finished(button, &LayoutDevicePanelButtonItem::pressFinished);
    const QPoint at = view->mapFromScene(button->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return finished.count() > 0 || finished.wait(5000);
  }
  int bubbles(const char* name) const { return int(window.findChildren<QWidget*>(QString::fromLatin1(name)).size()); }

  QWidget window;
  QGraphicsScene scene;
  DevicePanelHost* host;
  DevicePanelHostScope* scope;
  QGraphicsView* view;
  DevicePanelOverlay* overlay;
  LayoutDevicePanelButtonItem* button;
};

class DevicePanelOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
    installDriverRegistry();
    RemoteControllerPool::instance().resetForTests();
    ButtonFeedback::dismissAll();
    DevicePanelPages::setBuilder([](const QString& route) { return AppPages::buildEmbeddedPage(route); });
    roku = store(QStringLiteral("-10"), QStringLiteral("Lounge TV"));
    boardroom = store(QStringLiteral("-2"), QStringLiteral("Boardroom"));
  }
  void TearDown() override {
    DevicePanelPages::setBuilder({});
    ButtonFeedback::dismissAll();
    RemoteControllerPool::instance().resetForTests();
    resetProcessWide();
  }
  static DeviceItem store(const QString& kxId, const QString& tag) {
    DeviceItem d;
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != kxId) continue;
      d.modelid = p.id;
      d.kxId = p.kxId;
      d.displayName = p.displayName;
    }
    d.tag = tag;
    d.ipaddr = QStringLiteral("127.0.0.2");
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }

  TempAppDirs dirs;
  FakeAppShell shell;
  DeviceItem roku, boardroom;
};

TEST_F(DevicePanelOverlayTest, EveryRemoteKindOpensItsOwnMainPage) {
  // The panel's route for each remote kind is the one the catalogue names
  // for that kind, and the route table can build it.
  const char* remotes[] = {"-10", "-11", "-12", "-14", "-16", "-17", "-18", "-19", "-20"};
  RemoteDevicePanelAdapter adapter;
  for (const char* kxId : remotes) {
    SCOPED_TRACE(kxId);
    DeviceItem d;
    d.id = 42;
    d.kxId = QString::fromLatin1(kxId);
    ASSERT_TRUE(adapter.supports(d));
    QString catalogued;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == d.kxId) catalogued = p.mainActivity;
    const DevicePanelBuildResult built = run(adapter.buildPanel(nullptr, d, {}));
    ASSERT_TRUE(built.content);
    EXPECT_EQ(built.content->kind, DevicePanelContent::Kind::devicePage);
    EXPECT_EQ(built.content->route, catalogued);
    EXPECT_TRUE(built.release);
    std::unique_ptr<Page> builtPage(AppPages::buildEmbeddedPage(built.content->route));
    EXPECT_TRUE(builtPage);
  }
  for (const char* other : {"-2", "-13", "-15", "519"}) {
    DeviceItem d;
    d.kxId = QString::fromLatin1(other);
    EXPECT_FALSE(adapter.supports(d)) << other;
    EXPECT_FALSE(RemoteHubStore::mainActivityForRemote(d)) << other;
  }
}

TEST_F(DevicePanelOverlayTest, ClickingTheButtonOpensTheRemotePageInThePanel) {
  PanelPage page({}, roku.id);
  EXPECT_FALSE(page.overlay->isVisible());
  ASSERT_TRUE(page.click());

  ASSERT_TRUE(page.host->session());
  EXPECT_EQ(page.host->session()->phase, DevicePanelPhase::open);
  EXPECT_EQ(page.host->session()->device.id, roku.id);
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(roku.id), 1);
  EXPECT_EQ(page.bubbles("feedbackBubbleSuccess"), 1);
  EXPECT_EQ(page.bubbles("feedbackBubbleFailure"), 0);

  // The sheet along the right edge, 400 wide on this window, over a visible barrier.
  EXPECT_TRUE(page.overlay->isVisible());
  EXPECT_EQ(page.overlay->geometry(), page.scope->rect());
  EXPECT_EQ(page.overlay->sheet()->geometry(), QRect(1000 - 400, 0, 400, 600));
  EXPECT_EQ(page.overlay->titleLabel()->toolTip(), QStringLiteral("Lounge TV"));
  EXPECT_FALSE(page.overlay->headerSpinner()->isVisible());
  EXPECT_EQ(page.overlay->closeButton()->toolTip(), QStringLiteral("Close"));

  // The body is the remote's own page in a navigator of its own, started embedded.
  auto* nav = qobject_cast<Navigator*>(page.overlay->bodyView());
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->objectName(), QStringLiteral("device-panel-nav-%1").arg(roku.id));
  auto* remote = qobject_cast<remotes::roku::MainPage*>(nav->currentPage());
  ASSERT_TRUE(remote) << "the Roku remote's own page";
  ASSERT_TRUE(remote->scaffold());
  ASSERT_TRUE(remote->scaffold()->model()->item());
  EXPECT_EQ(remote->scaffold()->model()->item()->id, roku.id);
  // Started embedded: the frame has no title of its own (the sheet's header has it).
  EXPECT_EQ(remote->scaffold()->titleLabel(), nullptr);

  // The header's close button ends the session and gives the lease back.
  QTest::mouseClick(page.overlay->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !page.host->isOpen() && !page.overlay->isVisible(); }));
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(roku.id), 0);
}

TEST_F(DevicePanelOverlayTest, ASceneHubOpensItsScenePageEmbeddedInThePanel) {
  const DeviceItem hub = store(QStringLiteral("-18"), QStringLiteral("Lobby wall"));
  PanelPage page({}, hub.id);
  ASSERT_TRUE(page.click());
  ASSERT_TRUE(page.host->session());
  EXPECT_EQ(page.host->session()->phase, DevicePanelPhase::open);
  auto* nav = qobject_cast<Navigator*>(page.overlay->bodyView());
  ASSERT_TRUE(nav);
  auto* scenes = qobject_cast<kx204::MainPage*>(nav->currentPage());
  ASSERT_TRUE(scenes) << "the scene hub's own page";
  ASSERT_TRUE(scenes->scaffold());
  EXPECT_TRUE(scenes->scaffold()->embedded());
  EXPECT_EQ(scenes->controller()->device()->item.id, hub.id);
  // The compact title row carries the record's display name (cut to the row's
  // free width once the row is laid out) and the menu.
  ASSERT_FALSE(hub.displayName.isEmpty());
  EXPECT_TRUE(waitUntil([&] {
    const QLabel* title = scenes->scaffold()->titleLabel();
    return title && title->text().startsWith(hub.displayName.left(6));
  }));
  EXPECT_TRUE(scenes->findChild<QToolButton*>(QStringLiteral("kx204Menu")));
  QTest::mouseClick(page.overlay->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !page.host->isOpen() && !page.overlay->isVisible(); }));
}

TEST_F(DevicePanelOverlayTest, WhileOpeningTheHeaderAndTheBodySpin) {
  DeviceItem longName = store(QStringLiteral("-17"), QStringLiteral("Apple TV in the executive boardroom on floor eleven"));
  OpeningGate gate;
  DevicePanelServices services;
  services.login = [&gate](DeviceItem record) { return gatedLogin(&gate, std::move(record)); };
  PanelPage page(services, longName.id);
  QSignalSpy finished(page.button, &LayoutDevicePanelButtonItem::pressFinished);
  page.button->tap();
  ASSERT_TRUE(waitUntil([&] { return page.host->isOpen(); }));
  EXPECT_EQ(page.host->session()->phase, DevicePanelPhase::opening);
  EXPECT_TRUE(page.overlay->isVisible());
  EXPECT_TRUE(page.overlay->headerSpinner()->isVisible());
  ASSERT_TRUE(page.overlay->bodyView());
  EXPECT_EQ(page.overlay->bodyView()->objectName(), QStringLiteral("devicePanelBodySpinner"));
  // A long title ends in an ellipsis instead of pushing the close button away.
  EXPECT_TRUE(page.overlay->titleLabel()->text().endsWith(QString::fromUtf8("\u2026")));
  EXPECT_TRUE(page.overlay->closeButton()->isVisible());
  gate.open();
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_TRUE(finished.first().first().toBool());
  EXPECT_FALSE(page.overlay->headerSpinner()->isVisible());
}

TEST_F(DevicePanelOverlayTest, ARefusedLoginFramesTheButtonGreyWhileThePanelShowsTheError) {
  DevicePanelServices services;
  services.login = refusedLogin;
  PanelPage page(services, roku.id);
  ASSERT_TRUE(page.click());
  ASSERT_TRUE(page.host->session());
  EXPECT_EQ(page.host->session()->phase, DevicePanelPhase::error);
  EXPECT_EQ(page.bubbles("feedbackBubbleFailure"), 1);
  EXPECT_EQ(page.bubbles("feedbackBubbleSuccess"), 0);
  auto* error = qobject_cast<QLabel*>(page.overlay->bodyView());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), QStringLiteral("Could not connect to Lounge TV"));
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(roku.id), 0);

  // A tap on the barrier, left of the sheet, closes the panel.
  QTest::mouseClick(page.overlay, Qt::LeftButton, {}, QPoint(100, 300));
  ASSERT_TRUE(waitUntil([&] { return !page.host->isOpen(); }));
  EXPECT_FALSE(page.overlay->isVisible());
}

TEST_F(DevicePanelOverlayTest, AnUnsupportedDeviceOffersCloseAndPagesGoingAwayEndThePanel) {
  auto page = std::make_unique<PanelPage>(DevicePanelServices{}, boardroom.id);
  ASSERT_TRUE(page->click());
  ASSERT_TRUE(page->host->session());
  EXPECT_EQ(page->host->session()->phase, DevicePanelPhase::open);
  ASSERT_TRUE(page->overlay->bodyView());
  EXPECT_EQ(page->overlay->bodyView()->objectName(), QStringLiteral("devicePanelUnsupported"));
  auto* close = page->overlay->bodyView()->findChild<QPushButton*>(QStringLiteral("devicePanelUnsupportedClose"));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->text(), QStringLiteral("Close"));
  QTest::mouseClick(close, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !page->host->isOpen(); }));

  // Open again, then close the page: the host goes with it and gives the lease back.
  auto remote = std::make_unique<PanelPage>(DevicePanelServices{}, roku.id);
  ASSERT_TRUE(remote->click());
  EXPECT_EQ(RemoteControllerPool::instance().padLeases(roku.id), 1);
  remote.reset();
  ASSERT_TRUE(waitUntil([&] { return RemoteControllerPool::instance().padLeases(roku.id) == 0; }));
}

TEST_F(DevicePanelOverlayTest, TheButtonFailsWithoutATargetAndIsInertInEditMode) {
  {
    PanelPage page({}, std::nullopt);
    ASSERT_TRUE(page.click());
    EXPECT_FALSE(page.host->isOpen());
    EXPECT_EQ(page.bubbles("feedbackBubbleFailure"), 1);
  }
  {
    PanelPage page({}, roku.id, /*editMode=*/true);
    QSignalSpy finished(page.button, &LayoutDevicePanelButtonItem::pressFinished);
    QTest::mouseClick(page.view->viewport(), Qt::LeftButton, {},
                      page.view->mapFromScene(page.button->sceneBoundingRect().center()));
    page.button->tap();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(page.host->isOpen());
  }
}

TEST_F(DevicePanelOverlayTest, AControlWithoutAScopeSaysThePanelIsUnavailable) {
  QGraphicsScene scene;
  QGraphicsView view(&scene);
  auto env = std::make_shared<ControlEnvironment>();
  auto component =
      std::make_shared<DevicePanelButtonComponent>(QStringLiteral("tv2"), QStringLiteral("TV"), 0, 0, 100, 40);
  component->targetDeviceId = roku.id;
  auto* button = new LayoutDevicePanelButtonItem(env, component);
  scene.addItem(button);
  view.show();
  QSignalSpy finished(button, &LayoutDevicePanelButtonItem::pressFinished);
  button->tap();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
  EXPECT_FALSE(finished.first().first().toBool());
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_EQ(shell.bars.last().text, QStringLiteral("Device panel is unavailable"));
}

TEST_F(DevicePanelOverlayTest, ThePagesOpenerInTheEnvironmentReachesItsScope) {
  // The page hands its controls an opener bound to its scope; a control shown
  // outside that scope (a detached view) still opens the page's panel.
  PanelPage page({}, std::nullopt);
  QGraphicsScene scene;
  QGraphicsView view(&scene);
  auto env = std::make_shared<ControlEnvironment>();
  env->openDevice = devicePanelOpener(page.scope);
  auto component =
      std::make_shared<DevicePanelButtonComponent>(QStringLiteral("tv3"), QStringLiteral("TV"), 0, 0, 100, 40);
  component->targetDeviceId = roku.id;
  auto* button = new LayoutDevicePanelButtonItem(env, component);
  scene.addItem(button);
  view.show();
  QSignalSpy finished(button, &LayoutDevicePanelButtonItem::pressFinished);
  button->tap();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
  EXPECT_TRUE(finished.first().first().toBool());
  ASSERT_TRUE(page.host->session());
  EXPECT_EQ(page.host->session()->device.id, roku.id);
}

TEST_F(DevicePanelOverlayTest, TheLayoutPageBuildsTheButtonForItsComponentType) {
  auto component =
      std::make_shared<DevicePanelButtonComponent>(QStringLiteral("tv9"), QStringLiteral("TV"), 0, 0, 100, 40);
  component->targetDeviceId = roku.id;
  for (bool editMode : {false, true}) {
    auto env = std::make_shared<ControlEnvironment>();
    env->isEditMode = editMode;
    std::unique_ptr<RuntimeControlItem> item(RuntimeControlBuilder::build(env, component, {component}));
    auto* button = qobject_cast<LayoutDevicePanelButtonItem*>(item.get());
    ASSERT_TRUE(button) << "edit mode " << editMode;
    EXPECT_EQ(button->anchorKey(), QStringLiteral("dpb_tv9"));
    EXPECT_EQ(button->pressLogic().acceptsPress(), !editMode);
    EXPECT_EQ(button->size(), QSizeF(100, 40));
  }
}

}  // namespace panel_overlay_test

}  // namespace device_panel_overlay_test

#include "device_panel_overlay_test.moc"
