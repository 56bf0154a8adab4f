// The registry views: the entry detail sheet, the failed registry panel, the
// registry entry card and the device status drawer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "feature/tools/av_bulk_provision/ui/pipeline_views_fixture.h"
#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "feature/tools/av_bulk_provision/ui/widgets/device_status_bottom_drawer.h"
#include "feature/tools/av_bulk_provision/ui/widgets/failed_registry_panel.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {
namespace registry_views_test {

namespace {

using test::entry;
using test::journey;
using test::loopIp;
using R = DeviceRole;
using PS = ProvisioningStatus;

QString rowValue(const QList<RegistryDetailRow>& rows, const char* label) {
  for (const RegistryDetailRow& r : rows)
    if (r.label == QString::fromUtf8(label)) return r.value;
  return QStringLiteral("<absent>");
}

// ---- detail sheet ----

TEST(RegistryDetailTest, StatusLabels) {
  const struct {
    PS status;
    const char* label;
  } cases[] = {{PS::pending, "Pending"},         {PS::provisioning, "In progress"},
               {PS::provisioned, "Provisioned"}, {PS::verified, "Verified"},
               {PS::failed, "Failed"},           {PS::reset, "Reset"},
               {PS::skipped, "Skipped"}};
  for (const auto& c : cases) EXPECT_EQ(provisioningStatusLabel(c.status), QString::fromUtf8(c.label));
}

TEST(RegistryDetailTest, RowsInOrderWithTheirFallbacks) {
  DeviceRegistryEntry e = entry(QStringLiteral("e1"), 5, R::encoder, PS::provisioned, loopIp(10));
  e.endpointModel = EndpointModel::kx709;
  e.defaultIp = QStringLiteral("169.254.1.1");
  e.vlanAfter = 105;
  e.encoderIndex = 3;
  e.multicastGroup = 12;
  const QList<RegistryDetailRow> rows = registryEntryDetailRows(e);
  QStringList labels;
  for (const RegistryDetailRow& r : rows) labels.append(r.label);
  EXPECT_EQ(labels, (QStringList{"Model", "Role", "Status", "Default IP", "Assigned IP", "MAC", "VLAN after",
                                 "Encoder #", "Multicast"}));
  EXPECT_EQ(rows[0].value, EndpointModelExt::dropdownLabel(EndpointModel::kx709));
  EXPECT_EQ(rows[1].value, QStringLiteral("Encoder"));
  EXPECT_EQ(rows[2].value, QStringLiteral("Provisioned"));
  EXPECT_EQ(rows[3], (RegistryDetailRow{QStringLiteral("Default IP"), QStringLiteral("169.254.1.1"), true}));
  EXPECT_EQ(rows[4], (RegistryDetailRow{QStringLiteral("Assigned IP"), loopIp(10), true}));
  EXPECT_EQ(rowValue(rows, "VLAN after"), QStringLiteral("105"));
  EXPECT_EQ(rowValue(rows, "Encoder #"), QStringLiteral("3"));
  EXPECT_EQ(rowValue(rows, "Multicast"), QStringLiteral("12"));
}

TEST(RegistryDetailTest, MacAddressesAndOptionalRows) {
  const EndpointModel lineModel = EndpointProductLineExt::modelFor(EndpointProductLine::kx861, R::encoder);
  const struct {
    const char* name;
    EndpointModel model;
    std::optional<QString> assignedMac;
    std::optional<QString> defaultMac;
    std::optional<QString> assignedIp;
    const char* mac;
    const char* assigned;
    bool assignedLink;
    bool vlanRow;
  } cases[] = {
      {"neither MAC", lineModel, std::nullopt, std::nullopt, std::nullopt, "—", "—", false, false},
      {"default MAC only", lineModel, std::nullopt, QStringLiteral("00:11:22:33:44:55"), std::nullopt,
       "00:11:22:33:44:55", "—", false, false},
      {"assigned MAC first", EndpointModel::kx834, QStringLiteral("aa:aa:aa:aa:aa:aa"),
       QStringLiteral("00:11:22:33:44:55"), QStringLiteral("127.0.80.12"), "aa:aa:aa:aa:aa:aa", "127.0.80.12", true,
       true},
      {"host name is no link", EndpointModel::kx709, std::nullopt, std::nullopt, QStringLiteral("unit-7.local"), "—",
       "unit-7.local", false, true},
  };
  for (const auto& c : cases) {
    DeviceRegistryEntry e = entry(QStringLiteral("x"), 1, R::decoder, PS::failed, c.assignedIp);
    e.endpointModel = c.model;
    e.assignedMac = c.assignedMac;
    e.defaultMac = c.defaultMac;
    const QList<RegistryDetailRow> rows = registryEntryDetailRows(e);
    EXPECT_EQ(rowValue(rows, "MAC"), QString::fromUtf8(c.mac)) << c.name;
    EXPECT_EQ(rowValue(rows, "Assigned IP"), QString::fromUtf8(c.assigned)) << c.name;
    EXPECT_EQ(rows[4].link, c.assignedLink) << c.name;
    EXPECT_EQ(rowValue(rows, "VLAN after") != QStringLiteral("<absent>"), c.vlanRow) << c.name;
    EXPECT_EQ(rowValue(rows, "Encoder #"), QStringLiteral("<absent>")) << c.name;
    EXPECT_EQ(rowValue(rows, "Multicast"), QStringLiteral("<absent>")) << c.name;
  }
}

TEST(RegistryDetailTest, SheetTitleByModeAndCloseOnTheBackdrop) {
  QWidget window;
  window.resize(420, 800);
  window.show();
  const DeviceRegistryEntry e = entry(QStringLiteral("u"), 4, R::encoder, PS::verified, loopIp(10));
  auto* child = new QWidget(&window);
  RegistryEntryDetailSheet* adHoc = showRegistryEntryDetail(child, e, true);
  EXPECT_EQ(adHoc->parentWidget(), &window);
  EXPECT_EQ(adHoc->title(), QStringLiteral("Unit #4"));
  // Only the assigned address is one; the missing default reads "—".
  EXPECT_EQ(pipeline_address::linkedAddresses(adHoc->panel()), QStringList{loopIp(10)});
  EXPECT_EQ(adHoc->geometry(), window.rect());
  EXPECT_EQ(adHoc->panel()->geometry().bottom(), window.rect().bottom());
  QSignalSpy closed(adHoc, &RegistryEntryDetailSheet::closed);
  QTest::mouseClick(adHoc, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(adHoc->isVisible());

  RegistryEntryDetailSheet* byPort = showRegistryEntryDetail(child, e, false);
  EXPECT_EQ(byPort->title(), QStringLiteral("Port 4"));
  // A tap inside the panel keeps the sheet.
  QSignalSpy kept(byPort, &RegistryEntryDetailSheet::closed);
  QTest::mouseClick(byPort, Qt::LeftButton, {}, byPort->panel()->geometry().center());
  EXPECT_EQ(kept.count(), 0);
}

// The sheet's address links read on its surface and stay links in the primary hue.
TEST(RegistryDetailTest, AddressLinksReadOnTheSheet) {
  QWidget window;
  window.resize(420, 800);
  window.show();
  const DeviceRegistryEntry e = entry(QStringLiteral("u"), 4, R::encoder, PS::verified, loopIp(10));
  RegistryEntryDetailSheet* sheet = showRegistryEntryDetail(&window, e, false);
  const QList<AvIpLink*> links = sheet->panel()->findChildren<AvIpLink*>();
  ASSERT_FALSE(links.isEmpty());
  for (const AvIpLink* link : links) {
    if (!link->isLink()) continue;
    EXPECT_GE(theme::contrastRatio(link->linkColour(), pipeline_style::kSurfaceContainerHighest),
              theme::kMinTextContrast)
        << link->linkColour().name().toStdString();
    EXPECT_NEAR(link->linkColour().toHsl().hslHue(), theme::kPrimary.toHsl().hslHue(), 3);
  }
}

// ---- failed panel ----

TEST(FailedRegistryTest, ErrorLineIsCutAfterEightyCharacters) {
  const QString eighty(80, QLatin1Char('x'));
  EXPECT_EQ(failedEntryErrorText(eighty), eighty);
  EXPECT_EQ(failedEntryErrorText(eighty + QLatin1Char('y')), eighty + QStringLiteral("…"));
  EXPECT_EQ(failedEntryErrorText(std::nullopt), QString());
  EXPECT_EQ(failedEntryErrorText(QString()), QString());
}

struct ActionLog {
  QStringList calls;
  FailedRegistryActions actions() {
    FailedRegistryActions a;
    a.retry = [this](QString id) -> QCoro::Task<void> {
      calls.append(QStringLiteral("retry ") + id);
      co_return;
    };
    a.remove = [this](QString id) -> QCoro::Task<void> {
      calls.append(QStringLiteral("remove ") + id);
      co_return;
    };
    a.removeAllFailed = [this]() -> QCoro::Task<void> {
      calls.append(QStringLiteral("clear all"));
      co_return;
    };
    return a;
  }
};

TEST(FailedRegistryTest, NoFailedEntryShowsTheEmptyCard) {
  ActionLog log;
  FailedRegistryPanel panel(nullptr, nullptr, log.actions());
  panel.showState({entry(QStringLiteral("a"), 1, R::encoder, PS::provisioned)}, false);
  EXPECT_TRUE(panel.emptyShown());
  EXPECT_TRUE(panel.rows().isEmpty());
  EXPECT_EQ(panel.clearAllButton(), nullptr);
  const QList<QLabel*> labels = panel.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* l) { return l->text() == QStringLiteral("No failed devices in this job."); }));
}

TEST(FailedRegistryTest, ClearAllFromTwoFailedEntries) {
  ActionLog log;
  FailedRegistryPanel panel(nullptr, nullptr, log.actions());
  const DeviceRegistryEntry a = entry(QStringLiteral("a"), 1, R::encoder, PS::failed, loopIp(10));
  const DeviceRegistryEntry b = entry(QStringLiteral("b"), 2, R::decoder, PS::failed);
  panel.showState({a, entry(QStringLiteral("ok"), 3, R::encoder, PS::verified)}, false);
  EXPECT_EQ(panel.titleText(), QStringLiteral("Failed (1)"));
  EXPECT_EQ(panel.clearAllButton(), nullptr);
  panel.showState({a, entry(QStringLiteral("ok"), 3, R::encoder, PS::verified), b}, false);
  EXPECT_EQ(panel.titleText(), QStringLiteral("Failed (2)"));
  ASSERT_NE(panel.clearAllButton(), nullptr);
  EXPECT_EQ(panel.clearAllButton()->text(), QStringLiteral("Clear all failed"));
  ASSERT_EQ(panel.rows().size(), 2);
  EXPECT_EQ(panel.rows()[0]->entry().id, QStringLiteral("a"));
  EXPECT_EQ(panel.rows()[1]->entry().id, QStringLiteral("b"));
}

TEST(FailedRegistryTest, ButtonsCallTheirOperationWithTheEntry) {
  ActionLog log;
  FailedRegistryPanel panel(nullptr, nullptr, log.actions());
  panel.showState({entry(QStringLiteral("a"), 1, R::encoder, PS::failed, loopIp(10)),
                   entry(QStringLiteral("b"), 2, R::decoder, PS::failed)},
                  false);
  panel.show();
  EXPECT_FALSE(panel.blockedNoteShown());
  QTest::mouseClick(panel.rows()[1]->retryButton(), Qt::LeftButton);
  QTest::mouseClick(panel.rows()[0]->removeButton(), Qt::LeftButton);
  QTest::mouseClick(panel.clearAllButton(), Qt::LeftButton);
  EXPECT_EQ(log.calls, (QStringList{"retry b", "remove a", "clear all"}));
}

TEST(FailedRegistryTest, BlockedRegistryDisablesEveryActionAndSaysWhy) {
  ActionLog log;
  FailedRegistryPanel panel(nullptr, nullptr, log.actions());
  panel.showState(
      {entry(QStringLiteral("a"), 1, R::encoder, PS::failed), entry(QStringLiteral("b"), 2, R::decoder, PS::failed)},
      true);
  panel.show();
  EXPECT_TRUE(panel.blockedNoteShown());
  const QList<QLabel*> labels = panel.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("Retry / remove unlocks when the run is not actively writing.");
  }));
  ASSERT_NE(panel.clearAllButton(), nullptr);
  EXPECT_FALSE(panel.clearAllButton()->isEnabled());
  for (FailedRegistryRow* row : panel.rows()) {
    EXPECT_FALSE(row->retryButton()->isEnabled());
    EXPECT_FALSE(row->removeButton()->isEnabled());
    QTest::mouseClick(row->retryButton(), Qt::LeftButton);
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
  }
  QTest::mouseClick(panel.clearAllButton(), Qt::LeftButton);
  EXPECT_TRUE(log.calls.isEmpty());
}

TEST(FailedRegistryTest, RowShowsTheAddressOnlyWhenAssigned) {
  ActionLog log;
  FailedRegistryPanel panel(nullptr, nullptr, log.actions());
  const QString longError = QString(90, QLatin1Char('e'));
  panel.showState({entry(QStringLiteral("a"), 1, R::encoder, PS::failed, loopIp(10), longError),
                   entry(QStringLiteral("b"), 2, R::decoder, PS::failed, std::nullopt, QString())},
                  false);
  FailedRegistryRow* withIp = panel.rows()[0];
  EXPECT_EQ(withIp->roleText(), QStringLiteral("Encoder"));
  EXPECT_TRUE(withIp->separatorShown());
  ASSERT_NE(withIp->addressLink(), nullptr);
  EXPECT_EQ(pipeline_address::linkedAddresses(withIp), QStringList{loopIp(10)});
  EXPECT_EQ(withIp->errorText(), longError.left(80) + QStringLiteral("…"));
  FailedRegistryRow* bare = panel.rows()[1];
  EXPECT_EQ(bare->roleText(), QStringLiteral("Decoder"));
  EXPECT_FALSE(bare->separatorShown());
  EXPECT_EQ(bare->addressLink(), nullptr);
  EXPECT_TRUE(pipeline_address::linkedAddresses(bare).isEmpty());
  EXPECT_EQ(bare->errorText(), std::nullopt);
}

TEST(FailedRegistryTest, AFailingOperationIsShownNotRaised) {
  FailedRegistryActions actions;
  actions.retry = [](QString) -> QCoro::Task<void> {
    throw std::runtime_error("Switch not reachable");
    co_return;
  };
  actions.remove = [](QString) -> QCoro::Task<void> { co_return; };
  actions.removeAllFailed = []() -> QCoro::Task<void> { co_return; };
  FailedRegistryPanel panel(nullptr, nullptr, actions);
  panel.showState({entry(QStringLiteral("a"), 1, R::encoder, PS::failed)}, false);
  panel.show();
  QTest::mouseClick(panel.rows()[0]->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !panel.actionError().isEmpty(); }));
  EXPECT_EQ(panel.actionError(), QStringLiteral("Switch not reachable"));
  const QList<QLabel*> labels = panel.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* l) { return l->text() == QStringLiteral("Switch not reachable"); }));
}

TEST(FailedRegistryTest, FollowsTheControllerRegistry) {
  AvBulkProvisionController controller;
  controller.job = test::planJob();
  FailedRegistryPanel panel(&controller);
  EXPECT_TRUE(panel.emptyShown());
  controller.job.registry.append(entry(QStringLiteral("a"), 1, R::encoder, PS::failed));
  controller._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return panel.rows().size() == 1; }));
  EXPECT_EQ(panel.titleText(), QStringLiteral("Failed (1)"));
}

// ---- registry card ----

TEST(RegistryEntryCardTest, TitleByNumbering) {
  const DeviceRegistryEntry e = entry(QStringLiteral("c"), 7, R::decoder, PS::verified);
  EXPECT_EQ(registryEntryCardTitle(e, true), QStringLiteral("Decoder #7"));
  EXPECT_EQ(registryEntryCardTitle(e, false), QStringLiteral("Port 7 · Decoder"));
}

TEST(RegistryEntryCardTest, StatusLookTable) {
  namespace ps = pipeline_style;
  const struct {
    PS status;
    ushort glyph;
    QColor colour;
  } cases[] = {
      {PS::pending, kIconHourglassEmpty, ps::kOutline},    {PS::provisioning, kIconHourglassEmpty, ps::kOutline},
      {PS::provisioned, kIconCheck, ps::kBlue600},    {PS::verified, kIconVerified, ps::kGreen700},
      {PS::failed, kIconErrorOutline, theme::kError}, {PS::reset, kIconErrorOutline, theme::kError},
      {PS::skipped, kIconHourglassEmpty, ps::kOutline}};
  for (const auto& c : cases) {
    EXPECT_EQ(registryStatusLook(c.status).glyph, c.glyph) << int(c.status);
    EXPECT_EQ(registryStatusLook(c.status).colour, c.colour) << int(c.status);
    RegistryEntryCard card(entry(QStringLiteral("c"), 1, R::encoder, c.status), false);
    EXPECT_EQ(card.statusChipText(), provisioningStatusLabel(c.status));
  }
}

TEST(RegistryEntryCardTest, LinesOnlyForSetValues) {
  const struct {
    const char* name;
    EndpointModel model;
    int vlan;
    std::optional<int> group;
    std::optional<QString> ip;
    std::optional<QString> mac;
    std::optional<QString> error;
    QStringList lines;
  } cases[] = {
      {"nothing set", EndpointModel::kx515, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
      {"address and MAC",
       EndpointModel::kx515,
       1,
       4,
       QStringLiteral("127.0.80.10"),
       QStringLiteral("aa:bb"),
       std::nullopt,
       {"IP 127.0.80.10", "MAC aa:bb"}},
      {"VLAN padded", EndpointModel::kx709, 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"VLAN 005"}},
      {"VLAN in full with group",
       EndpointModel::kx834,
       1200,
       3,
       std::nullopt,
       std::nullopt,
       QStringLiteral("LAN apply rejected"),
       {"VLAN 1200 · Group 3", "LAN apply rejected"}},
  };
  for (const auto& c : cases) {
    DeviceRegistryEntry e = entry(QStringLiteral("c"), 2, R::encoder, PS::provisioned, c.ip, c.error);
    e.endpointModel = c.model;
    e.vlanAfter = c.vlan;
    e.multicastGroup = c.group;
    e.assignedMac = c.mac;
    RegistryEntryCard card(e, false);
    EXPECT_EQ(card.lines(), c.lines) << c.name;
    EXPECT_EQ(pipeline_address::linkedAddresses(&card), c.ip ? QStringList{*c.ip} : QStringList{}) << c.name;
  }
}

// ---- status drawer ----

TEST(DeviceStatusDrawerTest, ControllerExpandNotifiesOnlyOnChange) {
  DeviceStatusDrawerController drawer;
  QSignalSpy changed(&drawer, &DeviceStatusDrawerController::changed);
  EXPECT_FALSE(drawer.expanded());
  drawer.expand();
  drawer.expand();
  EXPECT_TRUE(drawer.expanded());
  EXPECT_EQ(changed.count(), 1);
  drawer.toggle();
  drawer.toggle();
  EXPECT_TRUE(drawer.expanded());
  EXPECT_EQ(changed.count(), 3);
}

TEST(DeviceStatusDrawerTest, HeightForTheSpaceGiven) {
  const struct {
    bool expanded;
    int available;
    int height;
  } cases[] = {{false, 800, 44}, {true, 800, 560}, {true, 60, 44}, {true, 44, 44},
               {true, 30, 30},   {false, 30, 30},  {true, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DeviceStatusBottomDrawer::heightFor(c.expanded, c.available), c.height)
        << c.expanded << " " << c.available;
}

TEST(DeviceStatusDrawerTest, HandleTogglesAndTheBodyShowsWhenExpanded) {
  QWidget host;
  host.resize(400, 800);
  DeviceStatusDrawerController drawerController;
  DeviceStatusBottomDrawer drawer(nullptr, &drawerController, &host);
  host.show();
  const ProvisionJob job = test::planJob();
  drawer.showSnapshot(PipelineSnapshot::of(job, {journey(1, R::encoder, DeviceJourneyStage::verified)},
                                           test::countsOf({journey(1, R::encoder, DeviceJourneyStage::verified)}),
                                           std::nullopt, false, 3));
  EXPECT_EQ(drawer.handle()->summary(), QStringLiteral("1 verified"));
  EXPECT_EQ(drawer.geometry(), QRect(0, 800 - 44, 400, 44));
  EXPECT_EQ(drawer.body(), nullptr);
  EXPECT_EQ(drawer.handle()->button()->toolTip(), QStringLiteral("Expand"));

  QTest::mouseClick(drawer.handle(), Qt::LeftButton, {}, QPoint(100, 30));
  EXPECT_TRUE(drawerController.expanded());
  EXPECT_EQ(drawer.targetHeight(), 560);
  ASSERT_NE(drawer.body(), nullptr);
  EXPECT_EQ(drawer.body()->tiles().size(), 1);
  EXPECT_EQ(drawer.handle()->button()->toolTip(), QStringLiteral("Collapse"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return drawer.height() == 560; }));
  EXPECT_EQ(drawer.geometry().bottom(), host.rect().bottom());

  QTest::mouseClick(drawer.handle()->button(), Qt::LeftButton);
  EXPECT_FALSE(drawerController.expanded());
  EXPECT_EQ(drawer.targetHeight(), 44);
  EXPECT_EQ(drawer.body(), nullptr);
}

TEST(DeviceStatusDrawerTest, DockedInALayoutTakesItsHeightFromTheMeasuredSpace) {
  QWidget page;
  page.resize(400, 800);
  auto* column = new QVBoxLayout(&page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QWidget(&page), 1);
  auto* slot = new QWidget(&page);
  auto* slotLayout = new QVBoxLayout(slot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(slot);
  auto* drawerController = new DeviceStatusDrawerController(&page);
  auto* drawer = new DeviceStatusBottomDrawer(nullptr, drawerController, &page, &page);
  slotLayout->addWidget(drawer);
  page.show();
  EXPECT_EQ(drawer->height(), 44);
  // The page opens it from elsewhere (its menu) through the drawer's controller.
  drawer->drawerController()->expand();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return drawer->height() == 560; }));
  EXPECT_EQ(drawer->mapTo(&page, QPoint(0, drawer->height())).y(), 800);
  EXPECT_EQ(drawer->width(), 400);
  page.resize(400, 600);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return drawer->height() == 420; }));
}

TEST(DeviceStatusDrawerTest, PipelineIsCompactBelowSixHundredFortyPixels) {
  const struct {
    int height;
    bool compact;
  } cases[] = {{639, true}, {640, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceStatusBottomDrawer::compactFor(c.height), c.compact);
    QWidget host;
    host.resize(400, c.height);
    DeviceStatusDrawerController drawerController;
    drawerController.expand();
    DeviceStatusBottomDrawer drawer(nullptr, &drawerController, &host);
    host.show();
    ASSERT_NE(drawer.body(), nullptr);
    EXPECT_EQ(drawer.body()->compact(), c.compact) << c.height;
  }
}

TEST(DeviceStatusDrawerTest, FollowsTheWindowAcrossTheCompactLine) {
  QWidget host;
  host.resize(400, 700);
  DeviceStatusDrawerController drawerController;
  drawerController.expand();
  DeviceStatusBottomDrawer drawer(nullptr, &drawerController, &host);
  host.show();
  ASSERT_FALSE(drawer.body()->compact());
  host.resize(400, 600);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return drawer.body() && drawer.body()->compact(); }));
  EXPECT_EQ(drawer.geometry(), QRect(0, 600 - 420, 400, 420));
}

TEST(DeviceStatusDrawerTest, ALongSummaryTakesASecondLineBeforeItIsCut) {
  DeviceStatusDrawerController drawerController;
  DeviceStatusDrawerHandle handle(&drawerController);
  handle.resize(400, DeviceStatusDrawerHandle::kHeight);
  const QString summary = QStringLiteral("Port 5 active · 2 verified · 1 provisioned · 2 failed");
  handle.setState(summary, false);
  handle.show();
  QCoreApplication::processEvents();
  const QStringList lines = handle.summaryLines();
  ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines.join(QLatin1Char(' ')), summary) << "nothing is cut";
  // Both lines, descenders included, lie inside the handle.
  QFont f = theme::font(theme::kLabelMedium);
  f.setWeight(QFont::DemiBold);
  const QRect at = handle.summaryGeometry();
  EXPECT_GE(at.height(), 2 * QFontMetrics(f).lineSpacing());
  EXPECT_LE(at.bottom(), handle.rect().bottom());

  // A short one stays on one line.
  handle.setState(QStringLiteral("1 verified"), false);
  QCoreApplication::processEvents();
  EXPECT_EQ(handle.summaryLines(), QStringList{QStringLiteral("1 verified")});
}

TEST(DeviceStatusDrawerTest, SummaryFollowsTheController) {
  // Jobs without plan entries or registry rows: no journeys whoever derives them.
  AvBulkProvisionController controller;
  controller.job = test::planJob(0);
  QWidget host;
  host.resize(400, 800);
  DeviceStatusDrawerController drawerController;
  DeviceStatusBottomDrawer drawer(&controller, &drawerController, &host);
  EXPECT_EQ(drawer.handle()->summary(), QStringLiteral("No ports assigned"));
  controller.job = test::adHocJob();
  controller._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return drawer.handle()->summary() == QStringLiteral("No units yet"); }));
}

}  // namespace
}  // namespace registry_views_test
}  // namespace brelo::avbp
