// The switch pages from the home list, through the real window offscreen: a
// stored KX-519 and a stored KX-765, each beside a loopback switch of its
// own, log in from their tiles, show the routing their switch reports, and
// route an input to an output from the operation tab.
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/json.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/ui/main_page.h"
#include "feature/devices/kx519/ui/operation_page.h"
#include "widgets/switch/custom_chip.h"
#include "feature/devices/kx519/ui/tab_page.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/my_home_page.h"
#include "routes/ui/device_route_shell.h"
#include "startup/startup_sequence.h"
#include "home_list_tap.h"
#include "support/test_support.h"

namespace brelo::test {
namespace switch_road_test {

namespace {

struct SwitchCase {
  const char* kxId;
  const char* route;
  const char* address;
  int ports;
};

class SwitchRoad : public ::testing::Test {
 protected:
  void SetUp() override { resetProcessWide(); }
  void TearDown() override { resetProcessWide(); }

  void store(const SwitchCase& c, const QString& tag) {
    const ProductItem* product = nullptr;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == QLatin1String(c.kxId)) product = &p;
    ASSERT_TRUE(product);
    DeviceItem d;
    d.modelid = product->id;
    d.kxId = product->kxId;
    d.displayName = product->displayName;
    d.tag = tag;
    d.ipaddr = QString::fromLatin1(c.address);
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("s3cret-pass");
    ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  }

  kx519::MainPage* openFromHome(MainWindow& window, const QString& tag, const char* route) {
    return qobject_cast<kx519::MainPage*>(tapHomeTile(window, tag, QString::fromLatin1(route)));
  }

  TempAppDirs m_dirs;
};

TEST_F(SwitchRoad, BothModelsOpenFromTheHomeListAndShowTheirSwitch) {
  const SwitchCase cases[] = {{"519", "/MainPageKX519", "127.0.61.1", 24},
                              {"765", "/MainPageKX765", "127.0.61.2", 48}};
  CgiSwitchFake small(QString::fromLatin1(cases[0].address), QStringLiteral("port_hdmiportVlan"));
  CgiSwitchFake large(QString::fromLatin1(cases[1].address), QStringLiteral("port_hdmiportVlan"));
  CgiSwitchFake* fakes[] = {&small, &large};
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  for (int i = 0; i < 2; ++i) {
    fakes[i]->enableHdmiSwitch(cases[i].ports);
    fakes[i]->ports[0].descp = QStringLiteral("Blu-ray %1").arg(i);
    fakes[i]->route(1, 1, cases[i].ports / 2 + 1);
    ASSERT_TRUE(fakes[i]->http.listen());
    ASSERT_NO_FATAL_FAILURE(store(cases[i], QStringLiteral("Switch %1").arg(cases[i].kxId)));
  }

  MainWindow window;
  window.resize(900, 640);
  window.show();
  window.openHome();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].route);
    kx519::MainPage* page = openFromHome(window, QStringLiteral("Switch %1").arg(cases[i].kxId), cases[i].route);
    ASSERT_TRUE(page);
    EXPECT_TRUE(fakes[i]->loggedIn);
    EXPECT_EQ(fakes[i]->logins, 1);
    // The first tab is the operation tab, drawn from the switch's own answers.
    ASSERT_TRUE(waitUntil([&] { return page->shownTab() && page->shownTab()->redraws() > 0; }, std::chrono::seconds(8)));
    auto* op = qobject_cast<kx519::OperationPage*>(page->shownTab());
    ASSERT_TRUE(op);
    EXPECT_EQ(page->controller()->device()->item.kxId, QLatin1String(cases[i].kxId));
    // Routing waits for the switch's first answers (before them it is refused).
    ASSERT_TRUE(waitUntil([&] { return page->controller()->device()->settingsLoaded; }, std::chrono::seconds(8)));
    ASSERT_TRUE(waitUntil([&] { return !op->outputs()->chips().isEmpty() && !op->inputs()->chips().isEmpty(); }));
    // Route: pick an output (the tab redraws), then tap the input that should feed it.
    const int before = op->redraws();
    op->outputs()->chips().last()->click();
    ASSERT_TRUE(waitUntil([&] { return op->redraws() > before; }));
    fakes[i]->writes.clear();
    const size_t pairsBefore = fakes[i]->routePairs(1).size();
    // The switch's own port name is on the input it reported.
    EXPECT_TRUE(op->inputs()->chips().first()->shownLabel().contains(QStringLiteral("Blu-ray %1").arg(i)))
        << op->inputs()->chips().first()->shownLabel().toStdString();
    QSignalSpy routed(op->inputs(), &kx519::SwitchChipWrap::routed);
    op->inputs()->chips().first()->click();
    ASSERT_TRUE(routed.count() > 0 || routed.wait(8000));
    EXPECT_TRUE(routed.first().first().toBool());
    ASSERT_EQ(fakes[i]->writes.size(), 1u);
    EXPECT_EQ(fakes[i]->writes[0].command, QLatin1String(kx519::commands::kRoutingEdit));
    EXPECT_EQ(fakes[i]->routePairs(1).size(), pairsBefore + 1);
    window.pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == QLatin1String("/"); }));
    // Leaving logs out of the switch.
    EXPECT_TRUE(waitUntil([&] { return !fakes[i]->loggedIn; }));
  }
}

}  // namespace
}  // namespace switch_road_test
}  // namespace brelo::test
