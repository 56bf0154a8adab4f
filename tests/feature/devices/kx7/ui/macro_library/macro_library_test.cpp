// The Macros tab: the filter and card texts, the Sync macro, create, edit,
// duplicate and delete with the save path, and the tab's states on screen.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/macro_library_page.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::kx7::test {
namespace macro_library_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

LayoutMacroPtr macro(const QString& id, const QString& name, int steps, const char* trigger = "manual",
                     std::optional<int> interval = std::nullopt) {
  Json map = {{"id", id.toStdString()}, {"name", name.toStdString()}, {"trigger", trigger}, {"steps", Json::array()}};
  for (int i = 0; i < steps; ++i) map["steps"].push_back({{"delayMs", 10}});
  if (interval) map["intervalSeconds"] = *interval;
  return LayoutMacro::fromJson(map);
}

class MacroLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
    layout->macros = makeRecordList<LayoutMacro>({macro("m1", "Power on", 3), macro("m2", "Night", 13, "timer", 30),
                                                  macro("m3", "Scene A", 1)});
  }
  MacroLibraryArgs args(bool shared = true) {
    MacroLibraryArgs a;
    a.device = device;
    a.sharedModel = shared ? layout : nullptr;
    a.rebuildScheduledMacros = [this](bool force) { rebuilds.push_back(force); };
    a.markLayoutDirty = [this] { ++dirty; };
    return a;
  }
  std::unique_ptr<MacroLibraryPage> open(bool shared = true) {
    auto page = std::make_unique<MacroLibraryPage>(
        args(shared),
        [this](LayoutMacroPtr m, std::shared_ptr<LayoutModel>, std::function<void(LayoutMacroPtr)> onSaved) {
          opened.push_back(m ? m->id : QStringLiteral("<new>"));
          this->onSaved = std::move(onSaved);
        },
        nullptr);
    EXPECT_TRUE(waitUntil([&] { return !page->state()->loading(); }));
    return page;
  }
  QStringList ids() const {
    QStringList out;
    for (const LayoutMacroPtr& m : *layout->macros) out << m->id;
    return out;
  }

  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout;
  QList<bool> rebuilds;
  int dirty = 0;
  QStringList opened;
  std::function<void(LayoutMacroPtr)> onSaved;
};

TEST_F(MacroLibrary, TheFilterMatchesNameIdAndStepCountIgnoringCase) {
  auto page = open();
  MacroLibraryState& s = *page->state();
  const struct {
    const char* text;
    QStringList ids;
  } cases[] = {{"3", {"m1", "m2", "m3"}},  // 3 and 13 steps, id "m3"
               {"13", {"m2"}},
               {"NIGHT", {"m2"}},
               {"   ", {"m1", "m2", "m3"}},
               {"scene a", {"m3"}},
               {"zzz", {}}};
  for (const auto& c : cases) {
    s.setSearchText(QString::fromLatin1(c.text));
    QStringList got;
    for (const LayoutMacroPtr& m : s.filteredMacros()) got << m->id;
    EXPECT_EQ(got, c.ids) << c.text;
  }
  page->searchField()->setText(QStringLiteral(" Foo "));
  EXPECT_EQ(page->stateText(), QString("No macros match \"foo\""));
}

TEST_F(MacroLibrary, TheStepsLineNamesCountTriggerAndInterval) {
  EXPECT_EQ(MacroLibraryState::stepsLine(*macro("a", "a", 1)), QString("1 step · manual"));
  EXPECT_EQ(MacroLibraryState::stepsLine(*macro("a", "a", 2, "timer", 30)), QString("2 steps · timer (30s)"));
  EXPECT_EQ(MacroLibraryState::stepsLine(*macro("a", "a", 0, "timer")), QString("0 steps · timer"));
}

TEST_F(MacroLibrary, TheSyncMacroMovesAndDeletingItClearsIt) {
  auto page = open();
  MacroLibraryState& s = *page->state();
  s.setAsSyncMacro(*layout->macros->at(0));
  s.setAsSyncMacro(*layout->macros->at(1));
  EXPECT_FALSE(s.isSyncMacro(*layout->macros->at(0)));
  EXPECT_TRUE(s.isSyncMacro(*layout->macros->at(1)));
  EXPECT_EQ(jsonString((*layout->metadata)["syncMacroId"]), QString("m2"));
  // The cards follow: the first offers "Set", the Sync one "Clear".
  auto actions = [&](const QString& id) {
    QStringList texts;
    for (QAction* a : page->menuButton(id)->menu()->actions()) texts << a->text();
    return texts;
  };
  EXPECT_EQ(actions("m1"), (QStringList{"Edit", "Duplicate", "Set as Sync Macro", "Delete"}));
  EXPECT_EQ(actions("m2"), (QStringList{"Edit", "Duplicate", "Clear Sync Macro", "Delete"}));

  s.deleteMacro(QStringLiteral("m3"));
  EXPECT_EQ(jsonString((*layout->metadata)["syncMacroId"]), QString("m2")) << "another macro leaves it";
  s.deleteMacro(QStringLiteral("m2"));
  EXPECT_EQ(layout->metadata->find("syncMacroId"), layout->metadata->end());
  EXPECT_EQ(ids(), QStringList{"m1"});
}

// The Sync chip: green text on its light green fill, dark enough to read.
TEST_F(MacroLibrary, TheSyncChipsGreenWordReadsOnItsFill) {
  auto page = open();
  page->state()->setAsSyncMacro(*layout->macros->at(0));
  page->resize(600, 500);
  page->show();
  QLabel* chip = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QStringLiteral("Sync")) chip = l;
    return chip != nullptr;
  }));
  const QImage image = chip->grab().toImage();
  const QColor fill = image.pixelColor(3, image.height() / 2);
  QColor ink = fill;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (theme::contrastRatio(image.pixelColor(x, y), fill) > theme::contrastRatio(ink, fill)) ink = image.pixelColor(x, y);
  EXPECT_GE(theme::contrastRatio(ink, fill), theme::kMinTextContrast) << ink.name().toStdString();
  EXPECT_NEAR(ink.toHsl().hslHue(), theme::kGreen.toHsl().hslHue(), 10) << "still green";
  EXPECT_NEAR(fill.toHsl().hslHue(), theme::kGreen.toHsl().hslHue(), 10);
}

TEST_F(MacroLibrary, ChangesGoThroughTheSavePathAndKeepTheirPlaces) {
  auto page = open();
  MacroLibraryState& s = *page->state();
  page->newMacroButton()->click();
  ASSERT_EQ(opened, QStringList{"<new>"});
  onSaved(macro("m4", "New", 2));
  EXPECT_EQ(ids(), (QStringList{"m1", "m2", "m3", "m4"}));
  EXPECT_EQ(dirty, 1);
  EXPECT_EQ(rebuilds, (QList<bool>{false, false}));

  static_cast<QPushButton*>(page->card("m2"))->click();
  ASSERT_EQ(opened.last(), QString("m2"));
  onSaved(macro("m2", "Night (edited)", 1));
  EXPECT_EQ(ids(), (QStringList{"m1", "m2", "m3", "m4"}));
  EXPECT_EQ(layout->macros->at(1)->name, QString("Night (edited)"));

  // An edit of a macro deleted meanwhile is dropped.
  s.deleteMacro(QStringLiteral("m4"));
  s.replaceMacro(macro("m4", "ghost", 1));
  EXPECT_EQ(ids(), (QStringList{"m1", "m2", "m3"}));

  s.setAsSyncMacro(*layout->macros->at(0));
  const LayoutMacroPtr copy = s.duplicateMacro(*layout->macros->at(0));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, QString("Copy of Power on"));
  EXPECT_TRUE(copy->id.contains(QLatin1Char('_')));
  EXPECT_NE(copy->id, QString("m1"));
  EXPECT_EQ(copy->steps.size(), 3);
  EXPECT_NE(copy->steps.first(), layout->macros->at(0)->steps.first()) << "its own steps";
  EXPECT_FALSE(s.isSyncMacro(*copy));
  EXPECT_EQ(ids().last(), copy->id);
}

TEST_F(MacroLibrary, DeletingAsksFirst) {
  auto page = open();
  QString asked;
  bool answer = false;
  page->askDelete = [&](QString title, QString text) -> QCoro::Task<bool> {
    asked = title + "|" + text;
    co_return answer;
  };
  run(page->deleteMacro(layout->macros->at(0)));
  EXPECT_EQ(asked, QString("Delete Macro|Are you sure you want to delete \"Power on\"?"));
  EXPECT_EQ(ids().size(), 3);
  answer = true;
  run(page->deleteMacro(layout->macros->at(0)));
  EXPECT_EQ(ids(), (QStringList{"m2", "m3"}));
}

TEST_F(MacroLibrary, WithoutTheDevicePagesLayoutEveryActionIsOff) {
  auto page = open(false);
  EXPECT_FALSE(page->newMacroButton()->isEnabled());
  page->state()->appendMacro(macro("x", "x", 1));
  page->state()->deleteMacro(QStringLiteral("m1"));
  EXPECT_EQ(dirty, 0);
  EXPECT_TRUE(rebuilds.isEmpty());
  EXPECT_EQ(page->stateText(), QString("No macros yet")) << "the tab's own copy of a record without a layout";
}

TEST_F(MacroLibrary, AnEmptyLayoutOffersCreateMacroWithoutASearchField) {
  layout->macros = makeRecordList<LayoutMacro>();
  auto page = open();
  page->show();
  EXPECT_EQ(page->stateText(), QString("No macros yet"));
  EXPECT_FALSE(page->searchField()->isVisible());
}

// While the layout loads a busy indicator shows; a card's "Delete" entry
// carries the delete icon.
TEST_F(MacroLibrary, LoadingShowsABusyIndicatorAndDeleteHasItsIcon) {
  auto page = open();
  auto* busy = page->findChild<QProgressBar*>(QStringLiteral("macroLibraryLoading"));
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->minimum(), 0);
  EXPECT_EQ(busy->maximum(), 0);
  QToolButton* menu = page->menuButton(QStringLiteral("m1"));
  ASSERT_TRUE(menu && menu->menu());
  QAction* del = nullptr;
  for (QAction* a : menu->menu()->actions())
    if (a->data().toString() == QLatin1String("delete")) del = a;
  ASSERT_NE(del, nullptr);
  EXPECT_FALSE(del->icon().isNull());
}

}  // namespace
}  // namespace macro_library_test
}  // namespace brelo::kx7::test
