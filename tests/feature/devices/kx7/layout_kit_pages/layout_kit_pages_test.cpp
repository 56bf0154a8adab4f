#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/layout_kits/layout_command_grid_inserter.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_catalog_dialog.h"
#include "feature/devices/kx7/layout_kits/ui/layout_kit_manage_page.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "support/test_support.h"
#include "widgets/field_frame.h"
#include "widgets/shell/navigator.h"

namespace brelo::kx7 {
namespace layout_kit_pages_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_pages_test {

// The display kit's HTTP device, on its own loopback address.
const QString kDisplayAddress = QStringLiteral("127.0.0.2");

std::shared_ptr<LayoutModel> roomLayout() {
  std::shared_ptr<LayoutModel> layout = LayoutModel::fromJson(
      Json::parse(R"({"version":"1.0.0","name":"Room","pages":[{"id":"p","name":"Main","components":[]}],"commands":[]})"));
  return layout;
}

class KitPages : public ::testing::Test {
 protected:
  void SetUp() override {
    m_nav.setRoutes({{QStringLiteral("/"), [] { return new Page; }}});
    m_nav.resize(900, 800);
    m_nav.show();
    startDetached(m_nav.pushNamed(QStringLiteral("/"), {}), QStringLiteral("root"));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return m_nav.depth() == 1; }));
  }

  // The catalogue's wait ends when its page goes: close it while the
  // fixture still exists.
  void TearDown() override {
    while (m_nav.depth() > 1) {
      const int depth = m_nav.depth();
      startDetached(m_nav.pop(), QStringLiteral("teardown"));
      ASSERT_TRUE(brelo::test::waitUntil([&] { return m_nav.depth() < depth; }));
    }
    ASSERT_TRUE(brelo::test::waitUntil([&] { return m_closed || !m_opened; }));
  }

  // Opens the catalogue; `m_closed` is set when it closes.
  void openCatalogue(const std::shared_ptr<LayoutModel>& layout) {
    m_result.reset();
    m_closed = false;
    m_opened = true;
    startDetached(runCatalogue(layout), QStringLiteral("open catalogue"));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return catalogue() && !catalogue()->kitRows().isEmpty(); }));
  }
  // A member, not a lambda: the coroutine outlives the call that starts it.
  QCoro::Task<void> runCatalogue(std::shared_ptr<LayoutModel> layout) {
    QPointer<QWidget> from(m_nav.currentPage());
    m_result = co_await LayoutKitCatalogPage::open(from, kDisplayAddress, layout);
    m_closed = true;
  }
  LayoutKitCatalogPage* catalogue() const { return qobject_cast<LayoutKitCatalogPage*>(m_nav.currentPage()); }
  LayoutKitManagePage* manage() const { return qobject_cast<LayoutKitManagePage*>(m_nav.currentPage()); }

  QPushButton* row(const QString& kitId) const {
    for (QPushButton* r : catalogue()->kitRows()) {
      if (r->property("kitId").toString() == kitId && r->isVisible()) return r;
    }
    return nullptr;
  }
  void openKit(const QString& kitId) {
    QPushButton* r = row(kitId);
    ASSERT_NE(r, nullptr);
    r->click();
    ASSERT_TRUE(brelo::test::waitUntil([&] { return manage() != nullptr; }));
  }
  // Rows of a rebuilt list show once the event loop has run.
  void setChecked(const QString& templateId, bool on) {
    QCheckBox* found = nullptr;
    const bool shown = brelo::test::waitUntil([&] {
      for (QCheckBox* box : manage()->listArea()->findChildren<QCheckBox*>(QStringLiteral("kitCommandCheck"))) {
        if (box->property("templateId").toString() == templateId && box->isVisibleTo(manage())) {
          found = box;
          return true;
        }
      }
      return false;
    });
    ASSERT_TRUE(shown) << "no row for " << templateId.toStdString();
    if (found->isChecked() != on) found->click();
  }
  QStringList templatesIn(const LayoutModel& layout) const {
    QStringList out;
    for (const auto& c : *layout.commands) out.push_back(c->layoutKitTemplateId.value_or(QString()));
    out.sort();
    return out;
  }

  test::TempAppDirs m_dirs;
  Navigator m_nav;
  std::optional<LayoutKitSelectionSyncResult> m_result;
  bool m_closed = false;
  bool m_opened = false;
};

TEST_F(KitPages, AKitChosenInTheCatalogueLandsOnAPageAndItsButtonsSend) {
  test::HttpFake display(QHostAddress(kDisplayAddress), 80);
  ASSERT_TRUE(display.listen());
  display.setFallback([](const test::HttpFakeRequest&) { return test::HttpFakeResponse::text(200, "{}", "application/json"); });
  auto layout = roomLayout();

  openCatalogue(layout);
  openKit(QStringLiteral("brelo_display_http"));
  // Opens with the minimal seed: the power pack.
  EXPECT_EQ(manage()->controller()->selected(), (QStringList{"power_on", "power_off"}));
  setChecked(QStringLiteral("input_hdmi1"), true);
  EXPECT_EQ(manage()->saveButton()->text(), QStringLiteral("Save (3)"));
  manage()->saveButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return m_closed; }));
  ASSERT_TRUE(m_result);
  EXPECT_EQ(m_result->added, 3);
  EXPECT_EQ(m_result->removed, 0);
  EXPECT_EQ(m_result->folderName, QStringLiteral("Display"));
  EXPECT_EQ(m_nav.depth(), 1);
  EXPECT_EQ(templatesIn(*layout), (QStringList{"input_hdmi1", "power_off", "power_on"}));

  // The command library places the power commands on the page.
  InsertGridParams p;
  p.pageId = QStringLiteral("p");
  for (const auto& c : *layout->commands) {
    if (c->layoutKitTemplateId->startsWith(QLatin1String("power"))) p.commands.push_back(c);
  }
  p.columns = 2;
  p.groupButtons = false;
  int n = 0;
  insertCommandGrid(*layout, [&n] { return QStringLiteral("btn%1").arg(++n); }, p);
  const auto& components = layout->pages->first()->components;
  ASSERT_EQ(components.size(), 2);
  for (const ComponentPtr& c : components) {
    auto button = std::dynamic_pointer_cast<ButtonComponent>(c);
    ASSERT_TRUE(button && button->commandId);
    LayoutCommandPtr command;
    for (const auto& cmd : *layout->commands) {
      if (cmd->id == *button->commandId) command = cmd;
    }
    ASSERT_NE(command, nullptr);
    brelo::test::run(CommandExecutor::execute(command));
  }
  ASSERT_TRUE(display.waitForRequests(2));
  EXPECT_EQ(display.requests()[0].target, QByteArray("/api/power?state=on"));
  EXPECT_EQ(display.requests()[1].target, QByteArray("/api/power?state=off"));

  // A second visit: the layout's choice is remembered; swap HDMI 1 for Volume +.
  openCatalogue(layout);
  const auto chipTexts = [&](const QString& kitId) {
    QStringList out;
    for (QLabel* l : row(kitId)->findChildren<QLabel*>()) out.push_back(l->text());
    return out;
  };
  EXPECT_TRUE(chipTexts(QStringLiteral("brelo_display_http")).contains(QStringLiteral("In layout")));
  EXPECT_FALSE(chipTexts(QStringLiteral("brelo_matrix_telnet")).contains(QStringLiteral("In layout")));
  openKit(QStringLiteral("brelo_display_http"));
  EXPECT_EQ(manage()->controller()->selected(), (QStringList{"input_hdmi1", "power_off", "power_on"}));
  setChecked(QStringLiteral("input_hdmi1"), false);
  manage()->searchField()->setText(QStringLiteral("volume +"));
  setChecked(QStringLiteral("volume_up"), true);
  EXPECT_EQ(manage()->footer()->text(),
            QStringLiteral("3 selected · +1 add · \u22121 remove · 0 forks · hand-rolled never removed"));
  manage()->saveButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return m_closed; }));
  ASSERT_TRUE(m_result);
  EXPECT_EQ(m_result->added, 1);
  EXPECT_EQ(m_result->removed, 1);
  EXPECT_EQ(templatesIn(*layout), (QStringList{"power_off", "power_on", "volume_up"}));
  // The placed buttons still point at their commands.
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(components[0])->commandId,
            layout->commands->first()->id);
}

TEST_F(KitPages, DiscardKeepsTheCatalogueAndItsFilters) {
  auto layout = roomLayout();
  openCatalogue(layout);
  catalogue()->searchField()->setText(QStringLiteral("matrix"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return catalogue()->countLabel()->text() == QStringLiteral("1 of 3"); }));
  openKit(QStringLiteral("brelo_matrix_telnet"));
  manage()->discardButton()->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return catalogue() != nullptr; }));
  EXPECT_FALSE(m_closed);
  EXPECT_EQ(catalogue()->searchField()->text(), QStringLiteral("matrix"));
  EXPECT_EQ(catalogue()->countLabel()->text(), QStringLiteral("1 of 3"));
  EXPECT_TRUE(layout->commands->isEmpty());
  // The family filter is a narrow field labelled "Family" on its outline.
  auto* family = catalogue()->findChild<QLineEdit*>(QStringLiteral("kitFamily"));
  ASSERT_TRUE(family);
  auto* familyFrame = qobject_cast<FieldFrame*>(family->parentWidget());
  ASSERT_TRUE(familyFrame);
  EXPECT_EQ(familyFrame->label(), QStringLiteral("Family"));
  EXPECT_EQ(familyFrame->fieldStyle(), theme::FieldStyle::outlinedDense);
  // "Clear" empties the search field too.
  catalogue()->findChild<QPushButton*>(QStringLiteral("kitClearFilters"))->click();
  EXPECT_TRUE(catalogue()->searchField()->text().isEmpty());
  EXPECT_EQ(catalogue()->countLabel()->text(), QStringLiteral("3 of 3"));
  // Closing the catalogue gives nothing.
  startDetached(m_nav.pop(), QStringLiteral("back"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return m_closed; }));
  EXPECT_FALSE(m_result);
}

TEST_F(KitPages, TheLocalSourceWithoutLocalKitsOffersPasting) {
  auto layout = roomLayout();
  openCatalogue(layout);
  EXPECT_FALSE(catalogue()->clearAllButton()->isVisible());
  catalogue()->controller()->setSource(QStringLiteral("local"));
  auto* action = catalogue()->findChild<QPushButton*>(QStringLiteral("kitEmptyAction"));
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isVisible());
  EXPECT_EQ(action->text(), QStringLiteral("Paste kit JSON"));
  EXPECT_EQ(catalogue()->findChild<QLabel*>(QStringLiteral("kitEmptyText"))->text(),
            QStringLiteral("No local kits on this device."));
}

}  // namespace kit_pages_test
}  // namespace layout_kit_pages_test
}  // namespace brelo::kx7
