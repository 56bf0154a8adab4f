// The wizard page on screen (offscreen): the list drawn from the controller,
// the toolbar and bottom bar, a confirmation dialog clicked through.
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "feature/devices/kx7/ui/layout_recovery_wizard_page.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_dialogs.h"
#include "feature/devices/kx7/ui/recovery/recovery_wizard_fixture.h"
#include "support/test_support.h"
#include "common/async/start_detached.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace recovery_wizard_page_test {

namespace {

using namespace recovery_wizard_test;

class RecoveryWizardPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { theme::applyTheme(*qApp); }
  void SetUp() override {
    device = new Device();
    device->item.tag = QStringLiteral("Lobby");
    layout = loadShared(damagedLayoutText());
    LayoutRecoveryWizardArgs args;
    args.layout = layout;
    args.device = device;
    args.strictLoadError = QStringLiteral("pages[0].components[2]: unknown type");
    args.usedLenientLoader = true;
    args.rawStoredJson = QString::fromStdString(damagedLayoutText());
    args.onLayoutChanged = [this] { ++changes; };
    page = new LayoutRecoveryWizardPage(std::move(args));
    page->onClosed = [this](const LayoutRecoveryWizardResult& r) { closed.append(r); };
    page->resize(900, 800);
    page->show();
  }
  void TearDown() override {
    delete page;
    delete device;
  }
  QString summary() const {
    auto* label = page->content()->findChild<QLabel*>(QStringLiteral("recoverySummary"));
    return label ? label->text() : QString();
  }
  QPushButton* button(const char* text) const { return page->findButton(QString::fromUtf8(text)); }
  void render(const char* name) {
    QApplication::processEvents();
    page->grab().save(QStringLiteral("/tmp/%1.png").arg(QString::fromUtf8(name)));
  }

  Device* device = nullptr;
  std::shared_ptr<LayoutModel> layout;
  LayoutRecoveryWizardPage* page = nullptr;
  QList<LayoutRecoveryWizardResult> closed;
  int changes = 0;
};

TEST_F(RecoveryWizardPageTest, DrawsTheListAndRunsTheToolbar) {
  render("kx7_recovery_wizard");
  EXPECT_EQ(summary(), QStringLiteral("13 issue(s) \u00B7 11 fixable"));
  ASSERT_NE(button("Apply selected fixes"), nullptr);
  EXPECT_FALSE(button("Apply selected fixes")->isEnabled());
  EXPECT_FALSE(button("Clear selection")->isEnabled());
  EXPECT_TRUE(page->bottomBar()->isVisible());
  EXPECT_FALSE(page->undoAction()->isEnabled());

  // Ticking a row enables the batch button.
  QCheckBox* firstEnabled = nullptr;
  for (QCheckBox* box : page->content()->findChildren<QCheckBox*>())
    if (box->isEnabled()) {
      firstEnabled = box;
      break;
    }
  ASSERT_NE(firstEnabled, nullptr);
  firstEnabled->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return button("Apply selected fixes")->isEnabled(); }));
  EXPECT_TRUE(button("Clear selection")->isEnabled());

  button("Apply all safe fixes")->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return summary().startsWith(QStringLiteral("9 issue(s)")); })) << summary().toStdString();
  EXPECT_EQ(page->messageBar()->text(),
            QStringLiteral("Applied 4 safe fix(es) (pruned order/folders/groups). 9 issue(s) remain."));
  EXPECT_TRUE(page->undoAction()->isEnabled());
  EXPECT_EQ(changes, 1);

  // A confirmation answered on screen.
  button("Clear all missing command refs")->click();
  RecoveryConfirmDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (dialog = page->findChild<RecoveryConfirmDialog*>()) && dialog->isVisible(); }));
  dialog->actionButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil(
      [&] { return page->messageBar()->text().startsWith(QStringLiteral("Cleared missing command refs in 3 place(s)")); }))
      << page->messageBar()->text().toStdString();
  render("kx7_recovery_wizard_after");
  EXPECT_EQ(changes, 2);
}

TEST_F(RecoveryWizardPageTest, BottomBarStacksWhenNarrow) {
  auto* layoutBox = qobject_cast<QBoxLayout*>(page->bottomBar()->layout());
  ASSERT_NE(layoutBox, nullptr);
  EXPECT_EQ(layoutBox->direction(), QBoxLayout::LeftToRight);
  page->resize(380, 800);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->bottomBar()->width() < 420; }))
      << page->bottomBar()->width();
  page->controller()->refresh();
  EXPECT_EQ(layoutBox->direction(), QBoxLayout::TopToBottom);
  render("kx7_recovery_wizard_narrow");
}

TEST_F(RecoveryWizardPageTest, RemapThroughThePickerAndRawJsonThroughItsEditor) {
  device->tcp()["power"] = Json::object();
  page->setScreenSize(QSize(900, 800));
  // The first "Remap…" belongs to the stale "c:zz" order entry.
  QPushButton* remap = button("Remap\u2026");
  ASSERT_NE(remap, nullptr);
  remap->click();
  RecoveryPickDialog* picker = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (picker = page->findChild<RecoveryPickDialog*>()) && picker->isVisible(); }));
  EXPECT_EQ(picker->list()->count(), 2);  // Power (c1) and power (tcp_power)
  picker->filterField()->setText(QStringLiteral(" TCP_ "));
  ASSERT_EQ(picker->list()->count(), 1);
  QApplication::processEvents();
  picker->grab().save(QStringLiteral("/tmp/kx7_recovery_picker.png"));
  QListWidgetItem* item = picker->list()->item(0);
  emit picker->list()->itemClicked(item);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->messageBar()->text() == QStringLiteral("Remapped reference."); }))
      << page->messageBar()->text().toStdString();
  EXPECT_TRUE(layout->commandOrder->contains(QStringLiteral("c:tcp_power")));

  page->undoAction()->setEnabled(true);  // the menu entry only; no snapshot exists
  page->undoAction()->trigger();
  EXPECT_TRUE(layout->commandOrder->contains(QStringLiteral("c:tcp_power")));

  // The raw editor starts with the stored text; an array is refused.
  QAction* raw = nullptr;
  for (QAction* a : page->findChildren<QAction*>())
    if (a->data().toString() == QStringLiteral("raw")) raw = a;
  ASSERT_NE(raw, nullptr);
  raw->trigger();
  RecoveryRawJsonDialog* editor = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (editor = page->findChild<RecoveryRawJsonDialog*>()) && editor->isVisible(); }));
  EXPECT_EQ(editor->editor()->toPlainText(), QString::fromStdString(damagedLayoutText()));
  editor->editor()->setPlainText(QStringLiteral("[]"));
  editor->applyButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->messageBar()->text().startsWith(QStringLiteral("Strict parse failed: ")); }));
}

TEST_F(RecoveryWizardPageTest, CloseReportsToTheOpener) {
  button("Close")->click();
  ASSERT_EQ(closed.size(), 1);
  EXPECT_FALSE(closed[0].focusTarget);
  EXPECT_FALSE(closed[0].recoveryApplied);
}

}  // namespace
}  // namespace recovery_wizard_page_test
}  // namespace brelo::kx7

namespace brelo::kx7 {
namespace recovery_wizard_page_test {

namespace {

using namespace recovery_wizard_test;

TEST(RecoveryWizardOpening, ReportsTheTargetAndWhetherTheJsonChanged) {
  Navigator nav;
  nav.setRoutes({{QStringLiteral("/"), [] { return new Page; }}});
  nav.resize(900, 700);
  nav.show();
  startDetached(nav.pushNamed(QStringLiteral("/"), {}), QStringLiteral("root"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));

  for (const bool fixFirst : {false, true}) {
    SCOPED_TRACE(fixFirst);
    auto layout = loadShared(damagedLayoutText());
    LayoutRecoveryWizardArgs args;
    args.layout = layout;
    std::optional<LayoutRecoveryWizardOutcome> outcome;
    auto open = [&]() -> QCoro::Task<void> {
      QPointer<Navigator> target(&nav);
      outcome = co_await openLayoutRecoveryWizard(target, args);
    };
    startDetached(open(), QStringLiteral("open wizard"));
    LayoutRecoveryWizardPage* page = nullptr;
    ASSERT_TRUE(brelo::test::waitUntil([&] { return (page = qobject_cast<LayoutRecoveryWizardPage*>(nav.currentPage())); }));
    LayoutRecoveryWizardController* c = page->controller();
    if (fixFirst) {
      for (const auto& issue : c->issues())
        if (issue.category() == LayoutIssueCategory::orphanGroupMembership) c->applyFixForIssue(issue);
      const auto target = std::find_if(c->issues().begin(), c->issues().end(), [](const LayoutIssue& i) {
        return i.componentId() == QStringLiteral("b1");
      });
      ASSERT_NE(target, c->issues().end());
      const LayoutIssue issue = *target;
      brelo::test::run(c->runIssueAction(issue, RecoveryIssueAction::openInEditor));
    } else {
      c->closeWizard();
    }
    ASSERT_TRUE(brelo::test::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(outcome->layoutJsonChanged, fixFirst);
    EXPECT_EQ(outcome->result.focusTarget.has_value(), fixFirst);
    EXPECT_EQ(outcome->result.recoveryApplied, fixFirst);
    if (fixFirst) {
      EXPECT_EQ(outcome->result.focusTarget->componentId, QStringLiteral("b1"));
    }
  }
}

}  // namespace
}  // namespace recovery_wizard_page_test
}  // namespace brelo::kx7

namespace brelo::kx7 {
namespace recovery_wizard_page_test {

namespace {

TEST(RecoveryPickDialogTest, LongLabelsAreCutAfterTwoLines) {
  const QString longName = QStringLiteral("word ").repeated(80).trimmed();
  RecoveryPickDialog dialog({{QStringLiteral("long"), longName + QStringLiteral(" (long)")},
                             {QStringLiteral("short"), QStringLiteral("Short (short)")}},
                            QStringLiteral("Pick"), QStringLiteral("Title"), QSize(400, 800), nullptr);
  ASSERT_EQ(dialog.list()->count(), 2);
  const QString shown = dialog.list()->item(0)->text();
  EXPECT_LT(shown.size(), longName.size());
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_EQ(dialog.list()->item(1)->text(), QStringLiteral("Short (short)"));
  // The id still answers the tap.
  emit dialog.list()->itemClicked(dialog.list()->item(0));
  EXPECT_EQ(dialog.chosen(), QStringLiteral("long"));
}

}  // namespace
}  // namespace recovery_wizard_page_test
}  // namespace brelo::kx7
