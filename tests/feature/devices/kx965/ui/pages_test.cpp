// The KX-965 main page and its tabs, clicked offscreen against the loopback
// processor: the command lines that reach it, what the tabs show.
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "common/json.h"
#include "feature/devices/kx965/ui/settings_page.h"
#include "feature/devices/kx965/ui/video_page.h"
#include "feature/devices/kx965/ui/wall_area.h"
#include "feature/devices/kx965/ui/wall_page.h"
#include "kx965_pages_fixture.h"

using namespace brelo;
using namespace brelo::kx965;
using namespace kx965_pages_test;

namespace kx965_pages_test {

struct Sent {
  const char* endpoint;
  const char* line;
};

::testing::AssertionResult sentExactly(const test::Kx965Fake& fake, const std::vector<Sent>& want) {
  QStringList got;
  for (const auto& c : fake.commands) got << c.endpoint + QLatin1Char(' ') + c.line + QLatin1String(" [") + c.cookie + ']';
  QStringList expected;
  for (const Sent& s : want) expected << QLatin1String(s.endpoint) + QLatin1Char(' ') + QLatin1String(s.line) + " []";
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got:\n" << got.join('\n').toStdString() << "\nwant:\n"
                                       << expected.join('\n').toStdString();
}

// A drop of position `origin`'s payload onto the cell at `at`.
void dropAt(WallArea* area, int origin, int outputIndex, QPoint at) {
  std::unique_ptr<QMimeData> data(wallDragData(origin, outputIndex));
  QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &drop);
}

QStringList labels(const WallGrid& grid) {
  QStringList out;
  for (const WallCell& c : grid.cells) out << (c.position ? c.label : QStringLiteral("-"));
  return out;
}

}  // namespace kx965_pages_test

TEST(Kx965Pages, VideoTabSendsEachControlsLineAndThePresetAppliesInBothArrangements) {
  PageBench b("127.0.96.41");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.polled);
  b.page->tabButtons()[static_cast<int>(Tab::video)]->click();
  auto* video = b.tab<VideoPage>();
  ASSERT_TRUE(video);
  ASSERT_TRUE(video->wide());
  ASSERT_EQ(video->mirrorRadios().size(), 4);
  EXPECT_TRUE(video->mirrorRadios()[1]->isChecked()) << "the device's m1 at the start";

  // Mirror: the radio follows the choice; the status map keeps the device's.
  ASSERT_TRUE(b.afterRedraw(video, [&] { video->mirrorRadios()[3]->click(); }));
  EXPECT_TRUE(video->mirrorRadios()[3]->isChecked());
  EXPECT_EQ(b.entry(pages::kMirror, "m1"), "1");
  ASSERT_TRUE(b.fake.waitForCommands(1));

  // Edge: digits only; an empty field sends nothing; the text stays.
  EXPECT_EQ(video->horizontalField()->placeholderText(), "20");
  QTest::keyClick(video->verticalField(), Qt::Key_Return);
  QTest::keyClicks(video->horizontalField(), QStringLiteral("3a0"));
  ASSERT_TRUE(b.afterRedraw(video, [&] { QTest::keyClick(video->horizontalField(), Qt::Key_Return); }));
  EXPECT_EQ(video->horizontalField()->text(), "30");
  EXPECT_EQ(video->horizontalField()->placeholderText(), "30");
  EXPECT_EQ(video->verticalField()->placeholderText(), "21");
  ASSERT_TRUE(b.fake.waitForCommands(2));

  // Rotate: output 1 rotated, output 2 upright, output 3 without an entry.
  const auto toggles = video->rotateToggles();
  ASSERT_EQ(toggles.size(), 9);
  EXPECT_EQ(toggles[0]->text(), "Out 1");
  EXPECT_TRUE(toggles[0]->isChecked());
  EXPECT_FALSE(toggles[1]->isChecked());
  EXPECT_TRUE(toggles[1]->property("upright").toBool());
  EXPECT_FALSE(toggles[2]->isChecked());
  EXPECT_FALSE(toggles[2]->property("upright").toBool()) << "a missing entry shows the rotation symbol";
  ASSERT_TRUE(b.afterRedraw(video, [&] { toggles[2]->click(); }));
  EXPECT_TRUE(video->rotateToggles()[2]->isChecked());
  ASSERT_TRUE(b.fake.waitForCommands(3));

  // The preset applies in the wide arrangement too; "---" sends nothing.
  const int refreshBefore = b.device()->refresh.value();
  Q_EMIT video->presetDropdown()->activated(0);
  EXPECT_GT(b.device()->refresh.value(), refreshBefore);
  ASSERT_TRUE(b.afterRedraw(video, [&] { Q_EMIT video->presetDropdown()->activated(2); }));
  for (QToolButton* t : video->rotateToggles()) EXPECT_TRUE(t->isChecked()) << t->text().toStdString();
  EXPECT_EQ(video->presetDropdown()->currentIndex(), -1) << "the drop-down keeps no choice";
  ASSERT_TRUE(b.fake.waitForCommands(4));

  // The tall arrangement, after the window turns.
  b.nav->resize(600, 800);
  ASSERT_TRUE(test::waitUntil([&] { return !video->wide(); }));
  ASSERT_EQ(video->rotateToggles().size(), 9);
  EXPECT_TRUE(video->mirrorRadios()[3]->isChecked()) << "the choice outlives the rebuild";
  ASSERT_TRUE(b.afterRedraw(video, [&] { Q_EMIT video->presetDropdown()->activated(1); }));
  for (QToolButton* t : video->rotateToggles()) EXPECT_FALSE(t->isChecked()) << t->text().toStdString();
  ASSERT_TRUE(b.fake.waitForCommands(5));

  EXPECT_TRUE(sentExactly(b.fake, {{"mirror_set", "#mirror mode=3"},
                                   {"edge_set", "#edge x=30"},
                                   {"rotate.set", "#rotate out3 data=1"},
                                   {"rotate.set", "#rotate out0 data=1"},
                                   {"rotate.set", "#rotate out0 data=0"}}));
}

TEST(Kx965Pages, WallTabSplicesSwapsDroppedOutputsAndPicksTheInput) {
  PageBench b("127.0.96.42");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.polled);
  auto* wall = b.tab<WallPage>();
  ASSERT_TRUE(wall);
  ASSERT_TRUE(wall->pip()) << "the wide arrangement has the picture-in-picture area";
  QComboBox* cols = wall->splicing()->dropdown(SpliceField::cols);
  QComboBox* rows = wall->splicing()->dropdown(SpliceField::rows);
  QComboBox* cascade = wall->splicing()->dropdown(SpliceField::cascade);
  // The page's poll timer redraws after each read; here its first tick.
  b.device()->refresh.increment();
  ASSERT_TRUE(test::waitUntil([&] { return cols->currentText() == "3"; }));
  EXPECT_EQ(cols->count(), 10);
  EXPECT_EQ(cascade->count(), 16);
  EXPECT_EQ(cols->currentText(), "3");
  EXPECT_EQ(rows->currentText(), "3");
  EXPECT_EQ(cascade->currentText(), "1");
  WallArea* area = wall->io()->area();
  ASSERT_TRUE(test::waitUntil([&] { return area->grid().cells.size() == 9; }));
  EXPECT_EQ(labels(area->grid()),
            (QStringList{"Out1", "Out2", "Out3", "Out4", "Out5", "Out6", "Out7", "Out8", "Out9"}));

  // Rows: the new count with the current columns and cascade, all from 1.
  Q_EMIT rows->activated(3);
  ASSERT_TRUE(b.fake.waitForCommands(1));
  ASSERT_TRUE(test::waitUntil([&] { return area->grid().cells.size() == 12; }));
  EXPECT_EQ(b.entry(pages::kSplicing, "s_y4"), "3");
  // Cascade 2: the first nine cells belong to another unit.
  Q_EMIT cascade->activated(1);
  ASSERT_TRUE(b.fake.waitForCommands(2));
  ASSERT_TRUE(test::waitUntil([&] { return area->grid().cells.value(9).position == 1; }));
  EXPECT_EQ(labels(area->grid()), (QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "Out1", "Out2", "Out3"}));
  Q_EMIT cascade->activated(0);
  ASSERT_TRUE(b.fake.waitForCommands(3));
  ASSERT_TRUE(test::waitUntil([&] { return area->grid().cells.value(0).position == 1; }));

  // Out3 dragged from position 3 onto position 2: the two swap.
  const auto target = area->positionCentre(2);
  ASSERT_TRUE(target);
  dropAt(area, 3, 2, *target);
  ASSERT_TRUE(b.fake.waitForCommands(5));
  EXPECT_EQ(b.entry(pages::kSplicing, "m2"), "2");
  EXPECT_EQ(b.entry(pages::kSplicing, "m3"), "1");
  EXPECT_EQ(b.device()->ports()["outputs"]["2"]["position"], "2") << "the port table follows the swap";
  ASSERT_TRUE(test::waitUntil([&] { return area->grid().cells.value(1).label == "Out3"; }));
  EXPECT_EQ(area->grid().cells.value(2).label, "Out2");

  // Input "VGA" is input 2.
  Q_EMIT wall->input()->dropdown()->activated(1);
  ASSERT_TRUE(b.fake.waitForCommands(6));
  EXPECT_EQ(b.entry(pages::kSplicing, "in"), "1");
  EXPECT_EQ(wall->input()->dropdown()->currentText(), "VGA");

  EXPECT_TRUE(sentExactly(b.fake, {{"splicing_set", "#splice h=3 v=4 c=1"},
                                   {"splicing_set", "#splice h=3 v=4 c=2"},
                                   {"splicing_set", "#splice h=3 v=4 c=1"},
                                   {"splicing_set", "#map out3 data=2"},
                                   {"splicing_set", "#map out3 data=2"},
                                   {"splicing_set", "#splice input=2"}}));
}

TEST(Kx965Pages, WallDropsOnlyOnThisUnitsPositionsAndTheTallArrangementHasNoPip) {
  PageBench b("127.0.96.43", QSize(600, 800));
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.polled);
  auto* wall = b.tab<WallPage>();
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->wide());
  EXPECT_FALSE(wall->pip());
  Q_EMIT wall->splicing()->dropdown(SpliceField::cascade)->activated(1);
  ASSERT_TRUE(b.fake.waitForCommands(1));
  WallArea* area = wall->io()->area();
  ASSERT_TRUE(test::waitUntil([&] { return area->grid().cells.value(0).position == 0; }));
  // A drop on another unit's grey tile is refused; a drop on its own cell
  // still sends the line twice and changes nothing.
  ASSERT_TRUE(area->grid().cells.size() == 9);
  dropAt(area, 1, 0, area->cellRect(0).center());
  Q_EMIT wall->splicing()->dropdown(SpliceField::cascade)->activated(0);
  ASSERT_TRUE(b.fake.waitForCommands(2));
  ASSERT_TRUE(test::waitUntil([&] { return area->positionCentre(4).has_value(); }));
  dropAt(area, 4, 3, *area->positionCentre(4));
  ASSERT_TRUE(b.fake.waitForCommands(4));
  EXPECT_EQ(b.entry(pages::kSplicing, "m4"), "3");
  EXPECT_TRUE(sentExactly(b.fake, {{"splicing_set", "#splice h=3 v=3 c=2"},
                                   {"splicing_set", "#splice h=3 v=3 c=1"},
                                   {"splicing_set", "#map out4 data=4"},
                                   {"splicing_set", "#map out4 data=4"}}));
}

TEST(Kx965Pages, SettingsTabPollsUnderItsNameAndSendsFormatsAndEdids) {
  PageBench b("127.0.96.44");
  ASSERT_TRUE(b.listening);
  ASSERT_TRUE(b.polled);
  QTimer* mainPoll = b.device()->time;
  b.page->tabButtons()[static_cast<int>(Tab::settings)]->click();
  auto* settings = b.tab<SettingsPage>();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(settings->pollTimer());
  EXPECT_EQ(b.device()->time, settings->pollTimer());
  EXPECT_NE(settings->pollTimer(), mainPoll);

  const auto formats = settings->formatDropdowns();
  ASSERT_EQ(formats.size(), 9);
  EXPECT_EQ(formats[0]->currentText(), "4K30");
  EXPECT_EQ(formats[5]->currentText(), "2560x1440");
  EXPECT_EQ(formats[8]->currentIndex(), -1) << "a format number outside the list shows no choice";
  EXPECT_EQ(formats[1]->currentIndex(), -1) << "a missing entry shows no choice";
  const auto edids = settings->edidDropdowns();
  ASSERT_EQ(edids.size(), 3);
  EXPECT_EQ(edids[0]->objectName(), "kx965Edid1");
  EXPECT_EQ(edids[1]->objectName(), "kx965Edid3");
  EXPECT_EQ(edids[2]->objectName(), "kx965Edid4");
  EXPECT_EQ(edids[0]->currentText(), "1080P");

  ASSERT_TRUE(b.afterRedraw(settings, [&] { Q_EMIT formats[5]->activated(6); }));
  EXPECT_EQ(formats[5]->currentText(), "Auto");
  EXPECT_EQ(b.entry(pages::kFormat, "f6"), "6");
  ASSERT_TRUE(b.fake.waitForCommands(1));
  ASSERT_TRUE(b.afterRedraw(settings, [&] { Q_EMIT edids[2]->activated(1); }));
  EXPECT_EQ(b.entry(pages::kEdid, "e4"), "1");
  EXPECT_EQ(b.entry(pages::kEdid, "e2"), "");
  ASSERT_TRUE(b.fake.waitForCommands(2));
  EXPECT_TRUE(sentExactly(b.fake, {{"format_set", "#video_d out6 format=6"}, {"format_set", "#edid_d in4 data=1"}}));

  // Closing the page keeps the status map in the record.
  startDetached(b.nav->pop(), QStringLiteral("close"));
  ASSERT_TRUE(test::waitUntil([&] { return b.saved.size() == 1; }));
  EXPECT_EQ(jsonDecode(b.saved[0].portnamelist)["format.get"]["f6"], "6");
}

TEST(Kx965Pages, TabBarShowsTheFourTabsAndOnlyTheShownOneLives) {
  PageBench b("127.0.96.45");
  ASSERT_TRUE(b.listening);
  const auto buttons = b.page->tabButtons();
  ASSERT_EQ(buttons.size(), 4);
  const char* names[] = {"Wall", "Video", "Audio", "Settings"};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(buttons[i]->text().endsWith(QLatin1String(names[i])));
  EXPECT_TRUE(buttons[0]->isChecked());
  EXPECT_EQ(b.page->windowTitle(), "Lobby wall");
  QPointer<WallPage> wall = b.tab<WallPage>();
  ASSERT_TRUE(wall);
  buttons[2]->click();
  ASSERT_TRUE(test::waitUntil([&] { return wall.isNull() || !wall->isVisible(); }));
  ASSERT_TRUE(b.page->shownTab());
  EXPECT_EQ(b.page->shownTab()->objectName(), "kx965AudioPage");
  EXPECT_TRUE(buttons[2]->isChecked());
  EXPECT_FALSE(buttons[0]->isChecked());
}
