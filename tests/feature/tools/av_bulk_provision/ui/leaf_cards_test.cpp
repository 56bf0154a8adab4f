#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_troubleshooting_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/technical_log_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_bench_auto_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"
#include "../wizard/wizard_clock.h"

namespace brelo::avbp {
namespace leaf_cards_test {

namespace {

// The controller's queue as the dialog sees it: ids of 16 hex digits are
// taken, anything else refused with a message, and each change notified.
struct QueueFake {
  AvBulkProvisionController& c;
  int calls = 0;
  Vi794QueueChannelDialog::Actions actions() {
    return {[this](const QString& text) {
              ++calls;
              QString hex = text.trimmed().toLower();
              hex.remove(QLatin1Char('-'));
              if (hex.size() != 16 || c._vi794ManualChannelQueue.contains(text.trimmed())) {
                c._vi794QueueMessage = QStringLiteral("Need 8-octet channel id");
                c._notifyNow();
                return false;
              }
              c._vi794ManualChannelQueue.append(text.trimmed());
              c._vi794QueueMessage.reset();
              c._notifyNow();
              return true;
            },
            [this] {
              c._vi794ManualChannelQueue.clear();
              c._vi794QueueMessage.reset();
              c._notifyNow();
            }};
  }
};

constexpr const char* kIdA = "0a-1b-2c-3d-4e-5f-00-00";
constexpr const char* kIdB = "00-11-22-33-44-55-00-00";

struct QueueDialogBench : ::testing::Test {
  test::WizardClock clock;
  AvBulkProvisionController controller{clock.apply()};
  QueueFake fake{controller};
  QWidget host;
  QPointer<Vi794QueueChannelDialog> dialog;
  bool closed = false;

  void open() {
    host.resize(600, 500);
    host.show();
    startDetached(
        [](QueueDialogBench* self) -> QCoro::Task<void> {
          co_await showVi794QueueChannelDialog(&self->host, &self->controller, self->fake.actions());
          self->closed = true;
        }(this),
        QStringLiteral("queue dialog"));
    ASSERT_TRUE(brelo::test::waitUntil([&] {
      dialog = host.findChild<Vi794QueueChannelDialog*>();
      return dialog && dialog->isVisible();
    }));
  }
  // The dialog follows the controller on the next turn of the event loop.
  bool settles(const std::function<bool()>& shown) { return brelo::test::waitUntil(shown); }
  // The waiting task refers to this fixture: it must end with the test.
  void TearDown() override {
    if (dialog && !closed) dialog->reject();
    EXPECT_TRUE(brelo::test::waitUntil([&] { return closed; }));
  }
};

TEST_F(QueueDialogBench, QueueButtonKeepsTheDialogOpenForTheNextId) {
  open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Queue channel id"));
  EXPECT_FALSE(dialog->queuedLine()->isVisible());
  EXPECT_FALSE(dialog->errorLabel()->isVisible());
  QTest::keyClicks(dialog->field(), QString::fromLatin1(kIdA));
  dialog->queueButton()->click();
  EXPECT_TRUE(dialog->field()->text().isEmpty());
  ASSERT_TRUE(settles([&] { return dialog->queuedLine()->isVisible(); }));
  EXPECT_EQ(dialog->queuedLine()->text(), QStringLiteral("Queued: ") + QString::fromLatin1(kIdA));
  QTest::keyClicks(dialog->field(), QString::fromLatin1(kIdB));
  dialog->queueButton()->click();
  ASSERT_TRUE(settles([&] { return dialog->queuedLine()->text().contains(QString::fromLatin1(kIdB)); }));
  EXPECT_EQ(dialog->queuedLine()->text(),
            QStringLiteral("Queued: ") + QString::fromLatin1(kIdA) + QStringLiteral(", ") + QString::fromLatin1(kIdB));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(closed);
}

TEST_F(QueueDialogBench, RefusedEnterStaysOpenWithTheRefusalAndAcceptedEnterCloses) {
  open();
  QTest::keyClicks(dialog->field(), QStringLiteral("12-34"));
  QTest::keyClick(dialog->field(), Qt::Key_Return);
  // Enter queues once: no default button takes it as well.
  EXPECT_EQ(fake.calls, 1);
  ASSERT_TRUE(settles([&] { return dialog->errorLabel()->isVisible(); }));
  EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Need 8-octet channel id"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("12-34"));

  dialog->field()->clear();
  QTest::keyClicks(dialog->field(), QString::fromLatin1(kIdA));
  QTest::keyClick(dialog->field(), Qt::Key_Return);
  EXPECT_EQ(fake.calls, 2);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return closed; }));
  EXPECT_EQ(controller.vi794ManualChannelQueue(), QStringList{QString::fromLatin1(kIdA)});
  // The dialog (and its field) goes once it has closed.
  EXPECT_TRUE(brelo::test::waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(QueueDialogBench, ClearQueueHidesTheLineAndTheErrorWhileCloseKeepsTheQueue) {
  controller._vi794ManualChannelQueue = {QString::fromLatin1(kIdA)};
  controller._vi794QueueMessage = QStringLiteral("Channel 0a-1b-2c-3d-4e-5f-00-00 already queued or provisioned");
  open();
  EXPECT_TRUE(dialog->queuedLine()->isVisible());
  EXPECT_TRUE(dialog->errorLabel()->isVisible());
  dialog->clearButton()->click();
  ASSERT_TRUE(settles([&] { return !dialog->queuedLine()->isVisible(); }));
  EXPECT_FALSE(dialog->errorLabel()->isVisible());
  EXPECT_FALSE(dialog->clearButton()->isVisible());

  controller._vi794ManualChannelQueue = {QString::fromLatin1(kIdB)};
  controller._notifyNow();
  ASSERT_TRUE(settles([&] { return dialog->queuedLine()->isVisible(); }));
  dialog->closeButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return closed; }));
  EXPECT_EQ(controller.vi794ManualChannelQueue(), QStringList{QString::fromLatin1(kIdB)});
}

TEST(BenchTroubleshootingCard, HeadlineAndHintsOfTheClassifiedErrorExpandedAtFirst) {
  ProvisionJob job = ProvisionJob::create();
  job.endpointProductLine = EndpointProductLine::kx755;
  const std::pair<std::optional<QString>, QStringList> cases[] = {
      {std::nullopt, {QStringLiteral("Bench paused"), QStringLiteral("• Check Error details and a subnet scan."),
                      QStringLiteral("• Resume to continue.")}},
      {QStringLiteral("IP pool exhausted"),
       {QStringLiteral("IP pool full"), QStringLiteral("• Remove failed registry rows to free addresses."),
        QStringLiteral("• Widen pools in Setup if needed.")}},
      {QStringLiteral("Unit did not answer at its new IP 192.168.1.30"),
       {QStringLiteral("Unit silent at new IP"), QString::fromUtf8("• Scan the subnet — factory IP, new IP, or offline?"),
        QStringLiteral("• Resume when that unit is clear.")}},
  };
  for (const auto& [error, expected] : cases) {
    BenchTroubleshootingCard card(job, error);
    card.resize(400, 200);
    card.show();
    QStringList shown{card.findChild<QLabel*>(QStringLiteral("troubleshootingHeadline"))->text()};
    shown += card.bulletLines();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(card.isExpanded());
    const auto bullets = card.findChildren<QLabel*>();
    QTest::mouseClick(card.headerButton(), Qt::LeftButton);
    EXPECT_FALSE(card.isExpanded());
    for (const QLabel* l : bullets)
      if (l->text().startsWith(QStringLiteral("• "))) {
        EXPECT_FALSE(l->isVisible());
      }
  }
}

TEST(TechnicalLogPanelBody, TextIsRebuiltOnlyWhenTheLineCountChanges) {
  TechnicalLogPanelBody panel({});
  panel.resize(400, 300);
  panel.show();
  EXPECT_TRUE(panel.showsEmptyNote());
  EXPECT_TRUE(panel.countText().isEmpty());

  QStringList lines{QStringLiteral("[09:30:00] Run started")};
  panel.setLines(lines);
  EXPECT_FALSE(panel.showsEmptyNote());
  EXPECT_EQ(panel.countText(), QStringLiteral("1 lines"));
  EXPECT_EQ(panel.shownText(), lines[0]);
  EXPECT_EQ(panel.textBlock()->font().pointSize(), 10);

  // Same count: kept as it was (lines only grow during a job).
  panel.setLines({QStringLiteral("something else")});
  EXPECT_EQ(panel.shownText(), lines[0]);
  lines << QStringLiteral("[09:30:02] Port 1 open");
  panel.setLines(lines);
  EXPECT_EQ(panel.countText(), QStringLiteral("2 lines"));
  EXPECT_EQ(panel.shownText(), lines.join(QLatin1Char('\n')));

  // A new job hands over its empty list.
  panel.setLines({});
  EXPECT_TRUE(panel.showsEmptyNote());
  EXPECT_EQ(panel.cachedLineCount(), 0);
}

TEST(TechnicalLogPanelBody, FollowingAControllerTakesNewLinesOnceTheTurnEnds) {
  test::WizardClock clock;
  AvBulkProvisionController controller(clock.apply());
  std::unique_ptr<TechnicalLogPanelBody> panel(TechnicalLogPanelBody::following(&controller));
  EXPECT_TRUE(panel->showsEmptyNote());
  controller.job.logLines << QStringLiteral("a") << QStringLiteral("b");
  controller._notifyNow();
  controller.job.logLines << QStringLiteral("c");
  controller._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return panel->cachedLineCount() == 3; }));
  EXPECT_EQ(panel->shownText(), QStringLiteral("a\nb\nc"));
}

}  // namespace
}  // namespace leaf_cards_test
}  // namespace brelo::avbp
