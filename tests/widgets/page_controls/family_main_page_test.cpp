#include <QAction>
#include <QImage>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include "widgets/page_controls/controls_fixture.h"
#include "widgets/page_controls/family_main_page.h"
#include "widgets/icon_names.h"

namespace brelo::test {
namespace family_main_page_test {

namespace {

enum class Entry { presetNames, savePreset, loadPreset, portNames, own, locked };
const char* entryText(Entry e) {
  switch (e) {
    case Entry::presetNames: return "Preset Names";
    case Entry::savePreset: return "Save Preset";
    case Entry::loadPreset: return "Load Preset";
    case Entry::portNames: return "Input/Output Setup";
    case Entry::own: return "Own";
    case Entry::locked: return "Locked";
  }
  return "";
}
constexpr FamilyMenuItem<Entry> kMenu[] = {{Entry::presetNames, FamilyMenuAction::presetNames},
                                           {Entry::savePreset, FamilyMenuAction::savePreset},
                                           {Entry::loadPreset, FamilyMenuAction::loadPreset},
                                           {Entry::portNames, FamilyMenuAction::portNames},
                                           {Entry::own, FamilyMenuAction::own},
                                           {Entry::locked, FamilyMenuAction::presetNames}};
constexpr FamilyTabSpec kTabs[] = {{kIconInput, "First"}, {kIconOutput, "Second"}};

// Records which of its steps the frame ran; the steps show no dialog.
class FrameController : public FamilyPageController {
 public:
  FrameController() : FamilyPageController(QStringLiteral("FRAMETEST"), 2, nullptr), m_driver(makeControlsDriver()) {}
  DriverPtr driver() const override { return m_driver; }
  QStringList runs;
  QCoro::Task<void> runPortNames(FamilyResultStep) override { runs << "portNames"; co_return; }
  QCoro::Task<void> runPresetNames(FamilyResultStep) override { runs << "presetNames"; co_return; }
  QCoro::Task<void> runSavePreset(FamilyDialogStep) override { runs << "savePreset"; co_return; }
  QCoro::Task<void> runLoadPreset(FamilyDialogStep) override { runs << "loadPreset"; co_return; }

 private:
  DriverPtr m_driver;
};

class FramePage : public FamilyMainPage {
 public:
  explicit FramePage(bool reopenShownTab)
      : FamilyMainPage({.prefix = QStringLiteral("frametest"), .tabs = kTabs, .reopenShownTab = reopenShownTab}) {
    setMenu(familyMenu(kMenu, entryText));
    bindController(&controller);
  }
  ~FramePage() override { releaseController(); }
  void start(const RouteArgs&) override { showController(); }
  void press(Entry e) { handleMenuEntry(static_cast<int>(e)); }

  FrameController controller;
  QList<int> ownRuns;
  int tabsMade = 0;

 protected:
  QWidget* makeTab(int) override {
    ++tabsMade;
    return new QWidget(this);
  }
  QCoro::Task<void> runOwnEntry(int entry) override {
    ownRuns << entry;
    co_return;
  }
  bool allowMenuEntry(int entry) override { return static_cast<Entry>(entry) != Entry::locked; }
};

TEST(FamilyMainPage, TheMenuIsBuiltFromItsTableInOrder) {
  FramePage page(true);
  QMenu* menu = page.buildMenu();
  EXPECT_EQ(menu->objectName(), "frametestMenuList");
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Preset Names", "Save Preset", "Load Preset", "Input/Output Setup", "Own", "Locked"}));
}

// Each entry runs its standard step through the controller, the family's own
// step, or nothing when the family refuses it.
TEST(FamilyMainPage, EachMenuEntryRunsItsStep) {
  struct Case {
    Entry entry;
    QStringList controllerRuns;
    QList<int> ownRuns;
  };
  const Case cases[] = {
      {Entry::presetNames, {"presetNames"}, {}},
      {Entry::savePreset, {"savePreset"}, {}},
      {Entry::loadPreset, {"loadPreset"}, {}},
      {Entry::portNames, {"portNames"}, {}},
      {Entry::own, {}, {static_cast<int>(Entry::own)}},
      {Entry::locked, {}, {}},
  };
  for (const Case& c : cases) {
    FramePage page(true);
    page.start({});
    page.press(c.entry);
    EXPECT_EQ(page.controller.runs, c.controllerRuns) << entryText(c.entry);
    EXPECT_EQ(page.ownRuns, c.ownRuns) << entryText(c.entry);
  }
}

// A click on the shown tab shows it anew only where the family asks so; the
// button stays checked either way.
TEST(FamilyMainPage, AClickOnTheShownTab) {
  for (const bool reopen : {true, false}) {
    FramePage page(reopen);
    page.start({});
    ASSERT_EQ(page.tabsMade, 1);
    page.tabButtons()[0]->click();
    EXPECT_EQ(page.tabsMade, reopen ? 2 : 1) << reopen;
    EXPECT_TRUE(page.tabButtons()[0]->isChecked()) << reopen;
    page.tabButtons()[1]->click();
    EXPECT_EQ(page.controller.tab(), 1) << reopen;
    EXPECT_EQ(page.tabsMade, reopen ? 3 : 2) << reopen;
  }
}

// Each tab is its icon-font glyph over its label: the label holds no
// stand-in symbol, and the icon is drawn (not an empty pixmap).
TEST(FamilyMainPage, TabsShowTheirGlyphOverTheLabel) {
  FramePage page(false);
  ASSERT_EQ(page.tabButtons().size(), 2);
  const char* labels[] = {"First", "Second"};
  for (int i = 0; i < 2; ++i) {
    QToolButton* b = page.tabButtons()[i];
    EXPECT_EQ(b->text(), QLatin1String(labels[i]));
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    const QImage icon = b->icon().pixmap(24, 24).toImage();
    int drawn = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) drawn += qAlpha(icon.pixel(x, y)) > 128;
    EXPECT_GT(drawn, 20) << labels[i];
  }
}

}  // namespace

}  // namespace family_main_page_test
}  // namespace brelo::test
