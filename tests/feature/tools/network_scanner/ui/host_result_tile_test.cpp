#include "feature/tools/network_scanner/ui/host_result_tile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "common/device_driver.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace host_result_tile_test {

namespace {

ProductItem product(int id, const char* model, const char* kx) {
  ProductItem p;
  p.id = id;
  p.modelName = QString::fromLatin1(model);
  p.kxId = QString::fromLatin1(kx);
  return p;
}

TEST(HostResultTileLogicTest, LastSeenReadsTodayOrMonthAndDay) {
  const QDate today(2026, 12, 16);
  EXPECT_EQ(formatLastSeen(QDateTime(QDate(2025, 12, 31), QTime(23, 5)), today), QStringLiteral("12/31 23:05"));
  EXPECT_EQ(formatLastSeen(QDateTime(today, QTime(23, 5)), today), QStringLiteral("today 23:05"));
  EXPECT_EQ(formatLastSeen(QDateTime(QDate(2026, 3, 7), QTime(9, 5)), today), QStringLiteral("3/7 09:05"));
}

TEST(HostResultTileLogicTest, StatusChipTakesTheFirstThatApplies) {
  const QDateTime seen(QDate(2026, 1, 2), QTime(3, 4));
  const struct {
    const char* name;
    ScannedHostState state;
    const char* inList;
    bool enriching;
    bool stale;
    bool lastSeen;
    HostDiscoverySource source;
    const char* chip;
    bool provisionable;
  } cases[] = {
      {"in list while probed", ScannedHostState::probing, "Rack", false, false, false, HostDiscoverySource::none, "In list", false},
      {"probing", ScannedHostState::probing, nullptr, true, false, false, HostDiscoverySource::none, "Scanning…", false},
      {"enriching", ScannedHostState::alive, nullptr, true, false, false, HostDiscoverySource::tcp, "Details…", true},
      {"last seen", ScannedHostState::pending, nullptr, false, true, true, HostDiscoverySource::tcp, "Last seen", false},
      {"found over UDP", ScannedHostState::alive, nullptr, false, false, false, HostDiscoverySource::breloUdp, "Brelo", false},
      {"reachable", ScannedHostState::alive, nullptr, false, false, false, HostDiscoverySource::ping, "Reachable", true},
      {"stale without a time", ScannedHostState::alive, nullptr, false, true, false, HostDiscoverySource::tcp, "No response", false},
      {"silent", ScannedHostState::unreachable, nullptr, false, false, false, HostDiscoverySource::none, "No response", false},
  };
  for (const auto& c : cases) {
    ScannedHost h(QStringLiteral("127.0.0.2"));
    h.state = c.state;
    if (c.inList) h.existingDeviceTag = QString::fromLatin1(c.inList);
    h.enriching = c.enriching;
    h.stale = c.stale;
    if (c.lastSeen) h.lastSeen = seen;
    h.discoverySource = c.source;
    EXPECT_EQ(hostStatusChipText(h), QString::fromUtf8(c.chip)) << c.name;
    EXPECT_EQ(HostTileConditions::of(h).provisionable, c.provisionable) << c.name;
  }
  EXPECT_EQ(hostDiscoveryChipText(HostDiscoverySource::breloUdp), QStringLiteral("Brelo UDP"));
  EXPECT_EQ(hostDiscoveryChipText(HostDiscoverySource::ping), QStringLiteral("Ping"));
  EXPECT_EQ(hostDiscoveryChipText(HostDiscoverySource::tcp), QStringLiteral("TCP"));
  EXPECT_TRUE(hostDiscoveryChipText(HostDiscoverySource::none).isEmpty());
}

// A tile over one reachable host whose actions change the host as the
// controller does; rebuild() plays the controller's notification.
class HostResultTileTest : public ::testing::Test {
 protected:
  HostResultTileTest() {
    host = std::make_shared<ScannedHost>(QStringLiteral("127.0.0.20"));
    host->state = ScannedHostState::alive;
    host->discoverySource = HostDiscoverySource::tcp;
    products = {product(1, "Matrix", "KX-1"), product(2, "Encoder", "KX-2")};
  }
  HostTileData data() const {
    std::optional<ProductItem> chosen;
    for (const ProductItem& p : products)
      if (host->productId == p.id) chosen = p;
    return {host, products, chosen, suggested};
  }
  HostTileActions actions() {
    HostTileActions a;
    a.onManagedChanged = [this](bool on) { host->managed = on; };
    a.onProductChanged = [this](const ProductItem& p) {
      host->applyProductDefaults(p);
      host->managed = true;
    };
    a.onTagChanged = [this](const QString& t) { host->tag = t; };
    a.onCredentialsChanged = [this](std::optional<QString> u, std::optional<QString> p) {
      credentialCalls << qMakePair(u, p);
      if (u) host->username = *u;
      if (p) host->password = *p;
    };
    a.onApplySuggestion = [this] { a_suggestions++; };
    a.onAddWithEditor = [this] { adds++; };
    a.onUseForAvProvisioning = [this] { provisions++; };
    return a;
  }
  void makeTile() {
    tile = std::make_unique<HostResultTile>(data(), actions(), &context);
    tile->resize(560, 520);
    tile->show();
  }
  void rebuild() { tile->update(data()); }

  PageContext context;
  ScannedHostPtr host;
  QList<ProductItem> products;
  std::optional<ProductItem> suggested;
  std::unique_ptr<HostResultTile> tile;
  QList<QPair<std::optional<QString>, std::optional<QString>>> credentialCalls;
  int a_suggestions = 0;
  int adds = 0;
  int provisions = 0;
};

TEST_F(HostResultTileTest, ManagedMarkOpensTheFieldsAndAProductFillsTheTag) {
  makeTile();
  EXPECT_EQ(tile->statusChip(), QStringLiteral("Reachable"));
  EXPECT_EQ(tile->discoveryChip(), QStringLiteral("TCP"));
  EXPECT_EQ(tile->addWithEditorButton(), nullptr);
  tile->managedSwitch()->click();
  EXPECT_TRUE(host->managed);
  rebuild();
  ASSERT_NE(tile->addWithEditorButton(), nullptr);
  EXPECT_FALSE(tile->addWithEditorButton()->isEnabled());
  EXPECT_EQ(tile->productBox()->currentIndex(), -1);
  EXPECT_EQ(tile->productBox()->itemText(1), QStringLiteral("Encoder (KX-2)"));
  tile->productBox()->setCurrentIndex(1);
  EXPECT_EQ(host->productId, 2);
  rebuild();
  EXPECT_EQ(tile->tagField()->text(), QStringLiteral("Encoder-20"));
  EXPECT_TRUE(tile->addWithEditorButton()->isEnabled());
  tile->productBox()->setCurrentIndex(0);
  rebuild();
  EXPECT_EQ(tile->tagField()->text(), QStringLiteral("Encoder-20"));
  QTest::mouseClick(tile->addWithEditorButton(), Qt::LeftButton);
  EXPECT_EQ(adds, 1);
  ASSERT_NE(tile->provisioningButton(), nullptr);
  QTest::mouseClick(tile->provisioningButton(), Qt::LeftButton);
  EXPECT_EQ(provisions, 1);
}

TEST_F(HostResultTileTest, TypingSendsOnlyItsOwnValueAndARebuildKeepsIt) {
  host->managed = true;
  makeTile();
  QTest::keyClicks(tile->usernameField(), QStringLiteral("ops"));
  ASSERT_FALSE(credentialCalls.isEmpty());
  for (const auto& call : credentialCalls) EXPECT_FALSE(call.second.has_value());
  EXPECT_EQ(host->username, QStringLiteral("adminops"));
  credentialCalls.clear();
  QTest::keyClicks(tile->passwordField(), QStringLiteral("pw"));
  for (const auto& call : credentialCalls) EXPECT_FALSE(call.first.has_value());
  EXPECT_EQ(host->password, QStringLiteral("pw"));
  EXPECT_EQ(tile->passwordField()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(tile->tagField(), QStringLiteral("Lobby"));
  rebuild();
  EXPECT_EQ(tile->tagField()->text(), QStringLiteral("Lobby"));
  EXPECT_EQ(tile->usernameField()->text(), QStringLiteral("adminops"));
}

TEST_F(HostResultTileTest, SuggestionChipGoesOnceTheSuggestionIsChosen) {
  host->managed = true;
  suggested = products[0];
  makeTile();
  ASSERT_NE(tile->suggestionChip(), nullptr);
  EXPECT_EQ(tile->suggestionChip()->text(), QStringLiteral("Suggested: Matrix"));
  QTest::mouseClick(tile->suggestionChip(), Qt::LeftButton);
  EXPECT_EQ(a_suggestions, 1);
  host->productId = 1;
  rebuild();
  EXPECT_EQ(tile->suggestionChip(), nullptr);
}

TEST_F(HostResultTileTest, InListAndLastSeenHostsShowTheirLineAndNoControls) {
  host->managed = true;
  host->existingDeviceTag = QStringLiteral("Rack 1");
  makeTile();
  EXPECT_EQ(tile->footerText(), QStringLiteral("Already managed as \"Rack 1\""));
  EXPECT_EQ(tile->addWithEditorButton(), nullptr);
  host->existingDeviceTag.reset();
  host->stale = true;
  host->lastSeen = QDateTime::currentDateTime();
  rebuild();
  EXPECT_EQ(tile->footerText(), QStringLiteral("Not seen this scan — details kept from a previous pass."));
  EXPECT_EQ(tile->addWithEditorButton(), nullptr);
  EXPECT_EQ(tile->statusChip(), QStringLiteral("Last seen"));
  host->stale = false;
  host->discoverySource = HostDiscoverySource::breloUdp;
  rebuild();
  ASSERT_NE(tile->addWithEditorButton(), nullptr);
  EXPECT_EQ(tile->provisioningButton(), nullptr);
  EXPECT_TRUE(tile->footerText().isEmpty());
}

TEST_F(HostResultTileTest, AChangeOfStateEasesTheCardOverAQuarterSecond) {
  host->state = ScannedHostState::probing;
  makeTile();
  HostTileConditions probing;
  probing.probing = true;
  EXPECT_EQ(tile->decoration(), HostTileDecoration::of(probing));
  EXPECT_EQ(tile->decoration().borderWidth, 2.0);
  EXPECT_FALSE(tile->decorationAnimating());

  host->state = ScannedHostState::alive;
  QElapsedTimer clock;
  clock.start();
  rebuild();
  EXPECT_TRUE(tile->decorationAnimating());
  EXPECT_EQ(tile->targetDecoration(), HostTileDecoration::of(HostTileConditions::of(*host)));
  EXPECT_NE(tile->decoration(), tile->targetDecoration());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !tile->decorationAnimating(); }));
  EXPECT_GE(clock.elapsed(), HostResultTile::kDecorationMs - 20);
  EXPECT_EQ(tile->decoration(), tile->targetDecoration());
  // The same state again: nothing moves.
  rebuild();
  EXPECT_FALSE(tile->decorationAnimating());
  // Half way, border and tint are between the two looks.
  const HostTileDecoration half =
      HostTileDecoration::blend(HostTileDecoration::of(probing), tile->targetDecoration(), 0.5);
  EXPECT_DOUBLE_EQ(half.borderWidth, 1.5);
}

}  // namespace
}  // namespace host_result_tile_test
}  // namespace brelo::network_scanner
