// The page's widgets over a controller with stand-in services: the column
// layout, receive mode from the button, and the incoming-sync dialog.
#include <gtest/gtest.h>

#include "support/theme_applied.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "data/device_data.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/app_settings/ui/local_sync_dialogs.h"
#include "feature/app_settings/ui/local_sync_page.h"
#include "support/test_support.h"
#include "widgets/card_frame.h"
#include "widgets/field_frame.h"
#include "widgets/spinner.h"
#include "widgets/shell/navigator.h"
#include "common/async/start_detached.h"

namespace brelo::test {
namespace local_sync_page_test {

namespace {

using namespace local_sync_text;

class LocalSyncPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    LocalSyncEnvironment env;
    env.receiveStatus = [this] { return m_status; };
    env.scan = [](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
      co_return QList<SyncRecipient>{
          SyncRecipient{QStringLiteral("127.0.0.7"), 9100, QStringLiteral("127.0.0.8"), true}};
    };
    env.resolve = [] { return LocalSyncNetworkInfo{QStringLiteral("127.0.0.1"), {QStringLiteral("127.0.0.1")}}; };
    env.send = [](QString, int, Json, SyncPayloadFormat, SyncReceiveOperation) -> QCoro::Task<QString> { co_return QString(); };
    env.startServer = [this](int port, SyncPayloadHandler h, QString owner) {
      m_handler = std::move(h);
      m_status = {true, port, owner};
      return true;
    };
    env.stopServer = [this](QString) {
      m_status = {};
      return true;
    };
    env.startResponder = [](QString, int) { return true; };
    env.stopResponder = [] {};
    env.message = [this](QString m) { m_messages << m; };
    env.copyToClipboard = [](QString) {};
    env.confirmTimeout = std::chrono::milliseconds(200);
    env.scanPeriod = std::chrono::hours(1);
    m_page = std::make_unique<LocalSyncPage>(env);
    m_page->resize(900, 800);
    m_page->show();
    m_page->start({});
    ASSERT_TRUE(waitUntil([&] { return m_page->controller()->scannedOnce; }));
  }
  void TearDown() override {
    m_page.reset();
    DeviceData::resetForTests();
  }
  // Starts one incoming sync; `done` turns true when the server would answer.
  void deliver(bool& done, QString& refusal,
               std::vector<Json> devices = {Json::parse(R"({"id":3,"tag":"Stage","ipaddr":"10.0.0.7","modelid":1,"kxId":"519"})")}) {
    auto ask = [](SyncPayloadHandler h, bool* d, QString* r, std::vector<Json> rows) -> QCoro::Task<void> {
      try {
        SyncRequestPayload p;
        p.devices = std::move(rows);
        co_await h(p, QStringLiteral("127.0.0.2"));
      } catch (const std::exception& e) {
        *r = QString::fromUtf8(e.what());
      }
      *d = true;
    };
    m_task.emplace(ask(m_handler, &done, &refusal, std::move(devices)));
  }

  TempAppDirs m_dirs;
  SyncReceiveStatus m_status;
  SyncPayloadHandler m_handler;
  QStringList m_messages;
  std::unique_ptr<LocalSyncPage> m_page;
  std::optional<QCoro::Task<void>> m_task;
};

TEST_F(LocalSyncPageTest, ColumnsStandSideBySideFromTheBreakWidth) {
  EXPECT_TRUE(m_page->sideBySide());
  m_page->resize(LocalSyncPage::kTwoColumnWidth - 1, 800);
  EXPECT_FALSE(m_page->sideBySide());
  m_page->resize(LocalSyncPage::kTwoColumnWidth, 800);
  EXPECT_TRUE(m_page->sideBySide());
}

// Opened in a window shorter than the page, in the application's theme: the
// page scrolls and nothing is squeezed, the recipient fields standing whole
// above "Nearby recipients" and the list below it.
TEST_F(LocalSyncPageTest, AShortWindowScrollsAndSqueezesNothing) {
  m_page.reset();
  ThemeApplied theme;
  LocalSyncEnvironment env;
  env.receiveStatus = [] { return SyncReceiveStatus{}; };
  env.scan = [](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
    co_return QList<SyncRecipient>{SyncRecipient{QStringLiteral("127.0.0.7"), 9100, QStringLiteral("127.0.0.7"), false},
                                   SyncRecipient{QStringLiteral("127.0.0.9"), 9000, QStringLiteral("127.0.0.8"), true}};
  };
  env.resolve = [] { return LocalSyncNetworkInfo{QStringLiteral("127.0.0.1"), {QStringLiteral("127.0.0.1")}}; };
  env.send = [](QString, int, Json, SyncPayloadFormat, SyncReceiveOperation) -> QCoro::Task<QString> { co_return QString(); };
  env.startServer = [](int, SyncPayloadHandler, QString) { return true; };
  env.stopServer = [](QString) { return true; };
  env.startResponder = [](QString, int) { return true; };
  env.stopResponder = [] {};
  env.message = [](QString) {};
  env.copyToClipboard = [](QString) {};
  env.scanPeriod = std::chrono::hours(1);
  LocalSyncPage page(env);
  page.resize(900, 640);
  page.show();
  page.start({});
  ASSERT_TRUE(waitUntil([&] { return page.controller()->scannedOnce && page.recipientList()->count() == 2; }));
  waitUntil([] { return false; }, std::chrono::milliseconds(50));
  for (QWidget* w : {static_cast<QWidget*>(page.recipientField()), static_cast<QWidget*>(page.portField())}) {
    EXPECT_GE(w->height(), w->sizeHint().height());
  }
  QLabel* nearby = nullptr;
  for (QLabel* l : page.findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(kNearby)) nearby = l;
  ASSERT_TRUE(nearby);
  const auto top = [&](QWidget* w) { return w->mapTo(&page, QPoint(0, 0)).y(); };
  EXPECT_LE(top(page.recipientField()) + page.recipientField()->height(), top(nearby));
  EXPECT_GE(nearby->height(), nearby->sizeHint().height());
  EXPECT_GE(top(page.recipientList()), top(nearby) + nearby->height());
  EXPECT_GE(page.recipientList()->height(), std::min(page.recipientList()->sizeHint().height(), 120));
}

// The four drop-downs are the application's outlined fields with their labels
// on the outline; "Choose device" shows, field and all, only for a single
// device; the recipient's two fields keep their captions above them.
TEST_F(LocalSyncPageTest, TheDropDownsCarryTheirLabelsOnTheOutline) {
  QMap<QString, FieldFrame*> frames;
  for (QComboBox* c : m_page->findChildren<QComboBox*>())
    if (auto* f = qobject_cast<FieldFrame*>(c->parentWidget())) frames.insert(f->label(), f);
  for (const char* label : {kMergeBehavior, kDeviceScope, kChooseDevice, kPayloadFormat}) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(frames.contains(QString::fromUtf8(label)));
    EXPECT_EQ(frames.value(QString::fromUtf8(label))->fieldStyle(), theme::FieldStyle::outlined);
  }
  FieldFrame* single = frames.value(QString::fromUtf8(kChooseDevice));
  m_page->controller()->setScope(SyncSendScope::all);
  ASSERT_TRUE(waitUntil([&] { return !single->isVisibleTo(m_page.get()); }));
  m_page->controller()->setScope(SyncSendScope::single);
  ASSERT_TRUE(waitUntil([&] { return single->isVisibleTo(m_page.get()); }));
  QStringList captions;
  for (QLabel* l : m_page->findChildren<QLabel*>()) captions << l->text();
  EXPECT_TRUE(captions.contains(QString::fromUtf8(kRecipientIp)));
  EXPECT_TRUE(captions.contains(QString::fromUtf8(kPort)));
  EXPECT_FALSE(captions.contains(QString::fromUtf8(kMergeBehavior)));
}

TEST_F(LocalSyncPageTest, ATappedRecipientFillsTheFields) {
  ASSERT_EQ(m_page->recipientList()->count(), 1);
  EXPECT_TRUE(m_page->recipientList()->item(0)->text().contains(QStringLiteral("reply came from 127.0.0.8")));
  m_page->recipientList()->itemClicked(m_page->recipientList()->item(0));
  EXPECT_EQ(m_page->recipientField()->text(), QStringLiteral("127.0.0.7"));
  EXPECT_EQ(m_page->portField()->text(), QStringLiteral("9100"));
}

TEST_F(LocalSyncPageTest, TheDialogAppliesOnlyOnApply) {
  m_page->receiveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return m_page->controller()->receiving; }));
  EXPECT_EQ(m_page->receiveButton()->text(), QString::fromUtf8(kStopReceiving));

  bool done = false;
  QString refusal;
  deliver(done, refusal);
  ASSERT_TRUE(waitUntil([&] { return m_page->incomingDialog() != nullptr; }));
  const QString question = IncomingSyncDialog::messageFor(*m_page->controller()->pendingIncoming());
  EXPECT_TRUE(question.contains(QStringLiteral("127.0.0.2")));
  // The merge behaviour is named as the menu names it, not by its wire word.
  EXPECT_TRUE(question.contains(QStringLiteral("They will be applied as: Upsert (keep other devices)."))) << question.toStdString();
  EXPECT_FALSE(question.contains(QStringLiteral("upsert_keep_others")));
  m_page->incomingDialog()->declineButton()->click();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(refusal, QString::fromUtf8(kDeclined));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());

  done = false;
  refusal.clear();
  deliver(done, refusal);
  ASSERT_TRUE(waitUntil([&] { return m_page->incomingDialog() != nullptr; }));
  m_page->incomingDialog()->applyButton()->click();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(m_messages.last(), QStringLiteral("Sync applied (Upsert (keep other devices)): inserted=1, updated=0, skipped=0, failed=0"));
}

// The receiving page lists what it received as soon as the sync is applied,
// with no other event to redraw it.
TEST_F(LocalSyncPageTest, TheDevicesToSendShowWhatWasReceivedAtOnce) {
  m_page->receiveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return m_page->controller()->receiving; }));
  EXPECT_EQ(m_page->allDevicesSummary()->text(), QStringLiteral("All devices (0)"));
  bool done = false;
  QString refusal;
  deliver(done, refusal,
          {Json::parse(R"({"id":3,"tag":"Stage","ipaddr":"10.0.0.7","modelid":1,"kxId":"519"})"),
           Json::parse(R"({"id":4,"tag":"Lobby","ipaddr":"10.0.0.8","modelid":1,"kxId":"519"})")});
  ASSERT_TRUE(waitUntil([&] { return m_page->incomingDialog() != nullptr; }));
  m_page->incomingDialog()->applyButton()->click();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
  ASSERT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(m_page->allDevicesSummary()->text(), QStringLiteral("All devices (2)"));
  EXPECT_EQ(m_page->singleDevicePicker()->count(), 2);
}

TEST_F(LocalSyncPageTest, AnUnansweredDialogClosesWhenTheSyncIsDeclined) {
  m_page->receiveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return m_page->controller()->receiving; }));
  bool done = false;
  QString refusal;
  deliver(done, refusal);
  ASSERT_TRUE(waitUntil([&] { return m_page->incomingDialog() != nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(refusal, QString::fromUtf8(kDeclined));
  EXPECT_EQ(m_page->incomingDialog(), nullptr);
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

// Stand-in services for a page in the application's theme: `scan` answers
// the recipient scans, nothing is bound or sent.
LocalSyncEnvironment themedEnvironment(std::function<QCoro::Task<QList<SyncRecipient>>(std::chrono::milliseconds)> scan) {
  LocalSyncEnvironment env;
  env.receiveStatus = [] { return SyncReceiveStatus{}; };
  env.scan = std::move(scan);
  env.resolve = [] { return LocalSyncNetworkInfo{QStringLiteral("127.0.0.1"), {QStringLiteral("127.0.0.1")}}; };
  env.send = [](QString, int, Json, SyncPayloadFormat, SyncReceiveOperation) -> QCoro::Task<QString> { co_return QString(); };
  env.startServer = [](int, SyncPayloadHandler, QString) { return true; };
  env.stopServer = [](QString) { return true; };
  env.startResponder = [](QString, int) { return true; };
  env.stopResponder = [] {};
  env.message = [](QString) {};
  env.copyToClipboard = [](QString) {};
  env.scanPeriod = std::chrono::hours(1);
  return env;
}

// Runs the layout requests the last change posted, so geometry reads as shown.
void settleLayouts() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

int topIn(const QWidget* w, const QWidget* in) { return w->mapTo(in, QPoint(0, 0)).y(); }

QLabel* labelReading(const QWidget* root, const char* text) {
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(text)) return l;
  return nullptr;
}

// The recipients list is as tall as its entries while they fit in 200 px
// (a reply from another address takes a third line), with no scroll
// bar; more entries stop it at 200 and it scrolls.
TEST(LocalSyncPageLook, TheRecipientListTakesTheHeightOfItsEntriesUpTo200) {
  const struct {
    int entries;
    bool scrolls;
  } cases[] = {{3, false}, {9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    ThemeApplied theme;
    TempAppDirs dirs;
    QList<SyncRecipient> found;
    for (int i = 0; i < c.entries; ++i)
      found << SyncRecipient{QStringLiteral("127.0.0.%1").arg(10 + i), 9100, QStringLiteral("127.0.0.%1").arg(i == 0 ? 200 : 10 + i),
                             i == 0};
    // In the navigator, started before the window shows (as the page
    // gallery draws it): the entries are in the list before the page has
    // its style and width.
    auto* page = new LocalSyncPage(themedEnvironment([found](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
      co_return found;
    }));
    Navigator nav;
    startDetached(nav.pushPage(new Page), QStringLiteral("test root"));
    startDetached(nav.pushPage(page), QStringLiteral("test page"));
    nav.resize(960, 900);
    QListWidget* list = page->recipientList();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->scannedOnce && list->count() == c.entries; }));
    nav.show();
    const auto settled = [&] {
      if (c.scrolls) return list->height() == 200 && list->verticalScrollBar()->isVisible();
      for (int i = 0; i < list->count(); ++i)
        if (!list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) return false;
      return !list->verticalScrollBar()->isVisible();
    };
    EXPECT_TRUE(waitUntil(settled, std::chrono::seconds(2)))
        << "list " << list->height() << " px, viewport " << list->viewport()->height() << " px";
    EXPECT_LE(list->height(), 200);
  }
}

// At 790 wide the columns stand side by side and every button shows its
// whole text; "Copy diagnostics" goes under "Refresh IP" when the two do
// not fit in one row.
TEST(LocalSyncPageLook, TheReceiveButtonsKeepTheirWholeTextsAt790Wide) {
  ThemeApplied theme;
  TempAppDirs dirs;
  LocalSyncPage page(themedEnvironment([](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
    co_return QList<SyncRecipient>{};
  }));
  page.resize(790, 900);
  page.show();
  page.start({});
  ASSERT_TRUE(waitUntil([&] { return page.controller()->scannedOnce; }));
  settleLayouts();
  ASSERT_TRUE(page.sideBySide());
  for (QPushButton* b : page.findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(&page) || b->text().isEmpty()) continue;
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_GE(b->width(), b->sizeHint().width());
  }
}

// While sending, the ring turns in the send icon's place inside the button,
// which keeps its width; afterwards the icon is back.
TEST(LocalSyncPageLook, TheSendRingStandsInsideTheButton) {
  ThemeApplied theme;
  TempAppDirs dirs;
  LocalSyncPage page(themedEnvironment([](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
    co_return QList<SyncRecipient>{};
  }));
  page.resize(960, 900);
  page.show();
  page.start({});
  ASSERT_TRUE(waitUntil([&] { return page.controller()->scannedOnce; }));
  QPushButton* send = page.sendButton();
  settleLayouts();
  const QRect idle(send->mapTo(&page, QPoint(0, 0)), send->size());
  page.controller()->sending = true;
  Q_EMIT page.controller()->changed();
  settleLayouts();
  EXPECT_EQ(send->text(), QString::fromUtf8(kSending));
  EXPECT_FALSE(send->isEnabled());
  EXPECT_NE(send->findChild<ButtonSpinner*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
  EXPECT_FALSE(send->icon().isNull());
  for (CircularSpinner* s : page.findChildren<CircularSpinner*>()) EXPECT_FALSE(s->isVisibleTo(&page));
  EXPECT_EQ(QRect(send->mapTo(&page, QPoint(0, 0)), send->size()), idle);
  page.controller()->sending = false;
  Q_EMIT page.controller()->changed();
  EXPECT_EQ(send->findChild<ButtonSpinner*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
  EXPECT_FALSE(send->icon().isNull());
  EXPECT_TRUE(send->isEnabled());
}

// "Troubleshooting local sync" is a card: closed at first, a tap on its
// title opens it with the four paragraphs inside it, another closes it.
TEST(LocalSyncPageLook, TroubleshootingIsACardThatOpensAndCloses) {
  ThemeApplied theme;
  TempAppDirs dirs;
  LocalSyncPage page(themedEnvironment([](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
    co_return QList<SyncRecipient>{};
  }));
  page.resize(960, 900);
  page.show();
  page.start({});
  ASSERT_NE(dynamic_cast<CardFrame*>(page.helpCard()), nullptr);
  EXPECT_FALSE(page.controller()->helpExpanded);
  EXPECT_FALSE(page.helpText()->isVisibleTo(&page));
  QTest::mouseClick(page.helpHeader(), Qt::LeftButton);
  ASSERT_TRUE(page.controller()->helpExpanded);
  ASSERT_TRUE(waitUntil([&] { return page.helpText()->isVisible() && page.helpText()->height() > 0; }));
  EXPECT_EQ(page.helpText()->text().count(QStringLiteral("\n\n")), 3);
  EXPECT_TRUE(page.helpText()->text().contains(QStringLiteral("HTTP port 8081 (sync payload)")));
  const QRect card(page.helpCard()->mapTo(&page, QPoint(0, 0)), page.helpCard()->size());
  const QRect text(page.helpText()->mapTo(&page, QPoint(0, 0)), page.helpText()->size());
  EXPECT_TRUE(card.contains(text)) << "text outside its card";
  EXPECT_GE(page.helpText()->height(), page.helpText()->heightForWidth(page.helpText()->width()));
  QTest::mouseClick(page.helpHeader(), Qt::LeftButton);
  EXPECT_FALSE(page.controller()->helpExpanded);
  EXPECT_FALSE(page.helpText()->isVisibleTo(&page));
}

// A scan that ends with nothing found swaps the short "Listening" line for
// the long advice; the page makes room for it as soon as the layout has the
// new text, without waiting for another change: the recipient fields stay
// whole above "Nearby recipients".
TEST(LocalSyncPageLook, TheLayoutSettlesAsSoonAsATextGrows) {
  ThemeApplied theme;
  TempAppDirs dirs;
  LocalSyncPage page(themedEnvironment([](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> {
    // A stand-in that answers a little later, as a listening scan does.
    co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    co_return QList<SyncRecipient>{};
  }));
  page.resize(790, 560);
  page.show();
  page.start({});
  ASSERT_TRUE(waitUntil([&] { return page.controller()->scannedOnce; }));
  QLabel* nearby = labelReading(&page, kNearby);
  ASSERT_TRUE(nearby);
  QLabel* hint = labelReading(&page, kNoRecipients);
  ASSERT_TRUE(hint);
  const auto settled = [&] {
    const QWidget* column = hint->parentWidget();
    return topIn(page.recipientField(), &page) + page.recipientField()->height() <= topIn(nearby, &page) &&
           page.portField()->height() >= page.portField()->sizeHint().height() &&
           hint->height() >= hint->heightForWidth(hint->width()) &&
           hint->mapTo(column, QPoint(0, hint->height())).y() <= column->height();
  };
  EXPECT_TRUE(waitUntil(settled, std::chrono::seconds(2)));
}

}  // namespace
}  // namespace local_sync_page_test
}  // namespace brelo::test
