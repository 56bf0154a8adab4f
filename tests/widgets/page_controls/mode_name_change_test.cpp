#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "common/json.h"
#include "widgets/page_controls/mode_name_change.h"
#include "widgets/page_controls/mode_name_change_modal.h"
#include "widgets/page_controls/controls_fixture.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace mode_name_change_test {

namespace {

TEST(PresetNameValidation, Rules) {
  const Json modes = jsonDecode(QStringLiteral(R"({"1": {"name": "Day"}, "2": {"name": "Night"}})"));
  EXPECT_EQ(presetNameValidation("Day", 1, modes), QString("Preset name is duplicated!"));
  EXPECT_EQ(presetNameValidation("Night", 1, modes), std::nullopt);  // its own name
  EXPECT_EQ(presetNameValidation("day", 1, modes), std::nullopt);    // case counts
  EXPECT_EQ(presetNameValidation("", 0, modes), QString("Preset name is empty."));
  EXPECT_EQ(presetNameValidation(QString::fromUtf8("Soir\u00e9e"), 0, modes), QString("Invalid character input."));
  // A name that travels inside a "#" command line cannot hold one.
  EXPECT_EQ(presetNameValidation("Day #2", 0, modes, {"#"}), QString("Invalid input: \"#\""));
  EXPECT_EQ(presetNameValidation("Day 2", 0, modes, {"#"}), std::nullopt);
}

class ModeNameChange : public ControlsStoreTest {};

TEST_F(ModeNameChange, SaveStoresSendsAndAnnouncesGlobally) {
  auto d = makeControlsDriver(2, 2, 3);
  d->presetNamesAnswer = true;
  storeRecord(*d);
  ModeNameChangeController c(d, &page);
  ASSERT_EQ(c.fields().size(), 3);
  EXPECT_EQ(c.fields()[0].label, "Preset 1");
  c.setText(1, "Lecture");
  EXPECT_EQ(d->modes()["2"]["name"], "Scene 2");  // not before Save
  EXPECT_TRUE(run(c.save()));
  EXPECT_EQ(d->modes()["2"]["name"], "Lecture");
  EXPECT_EQ(d->modes()["2"]["data"]["route"], 2);
  ASSERT_EQ(d->presetNamesSent.size(), 1);
  EXPECT_EQ(jsonDecode(stored(d->item.id)->modenamelist)["2"]["name"], "Lecture");
  EXPECT_EQ(globalTexts(), QStringList({"Preset names saved for Rack A"}));
  EXPECT_TRUE(c.result());
}

TEST_F(ModeNameChange, EmptyOrDuplicatedNamesBlockTheSave) {
  auto d = makeControlsDriver(2, 2, 3);
  d->presetNamesAnswer = true;
  storeRecord(*d);
  ModeNameChangeController c(d, &page);
  c.setText(0, "");
  c.setText(2, "Scene 2");
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(c.fields()[0].error, QString("Preset name is empty."));
  EXPECT_EQ(c.fields()[2].error, QString("Preset name is duplicated!"));
  EXPECT_TRUE(d->presetNamesSent.isEmpty());
  EXPECT_TRUE(stored(d->item.id)->modenamelist.isEmpty());
}

TEST_F(ModeNameChange, DemoSaveIsReadOnlyAndClosesWithoutResult) {
  auto d = makeControlsDriver(2, 2, 3);
  d->presetNamesAnswer = true;
  d->item.ipaddr = "999.999.999.999";
  storeRecord(*d);
  ModeNameChangeController c(d, &page);
  c.setText(0, "Demo");
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(pageBars, QStringList({"Save: Demo mode is read only"}));
  EXPECT_TRUE(c.closing());
  EXPECT_FALSE(c.result());
  EXPECT_TRUE(d->presetNamesSent.isEmpty());
  EXPECT_TRUE(stored(d->item.id)->modenamelist.isEmpty());
}

TEST_F(ModeNameChange, ResetGivesDefaultNamesAndKeepsEachPresetsData) {
  auto d = makeControlsDriver(2, 2, 8);
  d->presetNamesAnswer = true;
  storeRecord(*d);
  ModeNameChangeController c(d, &page);
  EXPECT_TRUE(run(c.reset()));
  EXPECT_EQ(shell.confirmations, QStringList({"Continue to reset names"}));
  ASSERT_EQ(d->modes().size(), 8u);
  for (int n = 1; n <= 8; ++n) {
    const Json& p = d->modes()[std::to_string(n)];
    EXPECT_EQ(p["name"], "Preset" + std::to_string(n));
    EXPECT_EQ(p["data"]["route"], n);
  }
  const Json storedModes = jsonDecode(stored(d->item.id)->modenamelist);
  EXPECT_EQ(storedModes["8"]["name"], "Preset8");
  EXPECT_EQ(storedModes["8"]["data"]["route"], 8);
  EXPECT_EQ(globalTexts(), QStringList({"Preset names reset for Rack A"}));
  ASSERT_TRUE(c.result());
}

TEST_F(ModeNameChange, ResetCancelledOrFailedChangesNothing) {
  auto d = makeControlsDriver(2, 2, 4);
  const Json before = d->modes();
  {
    shell.confirmAnswer = false;
    ModeNameChangeController c(d, &page);
    EXPECT_FALSE(run(c.reset()));
    EXPECT_EQ(d->modes(), before);
  }
  shell.confirmAnswer = true;
  d->item.id = 3;  // the store is not open
  ModeNameChangeController c(d, &page);
  EXPECT_FALSE(run(c.reset()));
  EXPECT_EQ(pageBars, QStringList({"Preset names could not be stored for Rack A"}));
  EXPECT_TRUE(globalTexts().isEmpty());
  EXPECT_FALSE(c.result());
}

TEST_F(ModeNameChange, ADeviceThatRefusesGetsNothingStored) {
  auto d = makeControlsDriver(2, 2, 2);
  d->presetNamesAnswer = false;
  storeRecord(*d);
  ModeNameChangeController c(d, &page);
  c.setText(0, "Lecture");
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(pageBars, QStringList({"The device did not take the preset names for Rack A"}));
  EXPECT_EQ(d->modes()["1"]["name"], "Scene 1");
  EXPECT_TRUE(stored(d->item.id)->modenamelist.isEmpty());
}

TEST_F(ModeNameChange, TheDriversDeniedInputIsRefused) {
  auto d = makeControlsDriver(2, 2, 3);
  d->denied = {"#"};
  storeRecord(*d);
  ModeNameChangeController c(d, &page);
  c.setText(0, "Talk #1");
  EXPECT_EQ(c.fields()[0].error, QString("Invalid input: \"#\""));
  EXPECT_FALSE(run(c.save()));
  EXPECT_EQ(d->modes()["1"]["name"], "Scene 1") << "nothing saved";
}

// The list box is 400 wide once 0.4 of the window passes 400 (else the
// window's width) and 0.4 of the window high; its scroll bar is 2 px, track
// and thumb always shown.
TEST_F(ModeNameChange, TheListBoxAndItsTwoPixelScrollBar) {
  auto d = makeControlsDriver(2, 2, 16);
  struct Case {
    QSize window;
    QSize box;
  };
  for (const Case& c : {Case{QSize(1100, 700), QSize(400, 280)}, Case{QSize(900, 500), QSize(900, 200)}}) {
    ModeNameChangeModal dialog(d, &page, nullptr, c.window);
    dialog.show();
    const QList<QScrollArea*> lists = dialog.findChildren<QScrollArea*>();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0]->size(), c.box);
    EXPECT_EQ(lists[0]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ASSERT_TRUE(waitUntil([&] { return lists[0]->verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(lists[0]->verticalScrollBar()->width(), 2);
  }
}

// A preset's name field is dense and draws no border: every pixel of its
// outline is the background its empty part shows.
TEST_F(ModeNameChange, ANameFieldDrawsNoBorder) {
  auto d = makeControlsDriver(2, 2, 3);
  ModeNameChangeModal dialog(d, &page, nullptr, QSize(1100, 700));
  dialog.show();
  QLineEdit* field = dialog.fields()[1]->edit();
  ASSERT_TRUE(waitUntil([&] { return field->isVisible() && field->width() > 100; }));
  EXPECT_FALSE(field->hasFrame());
  EXPECT_EQ(field->font().pointSize(), theme::kBodyMedium);
  EXPECT_LT(field->height(), 2 * field->fontMetrics().height()) << "a dense field";
  const QImage shot = dialog.grab(QRect(field->mapTo(&dialog, QPoint(0, 0)), field->size())).toImage();
  ASSERT_EQ(shot.size(), field->size() * dialog.devicePixelRatioF());
  // The text ("Scene 2") is short: the right end of the field is empty.
  const QRgb background = shot.pixel(shot.width() - 3, shot.height() / 2);
  int ringPixels = 0;
  int marked = 0;
  const auto look = [&](int x, int y) {
    ++ringPixels;
    if (shot.pixel(x, y) != background) ++marked;
  };
  for (int x = 0; x < shot.width(); ++x) {
    look(x, 0);
    look(x, shot.height() - 1);
  }
  for (int y = 1; y + 1 < shot.height(); ++y) {
    look(0, y);
    look(shot.width() - 1, y);
  }
  EXPECT_EQ(marked, 0) << "of " << ringPixels << " outline pixels";
  EXPECT_GT(ringPixels, 200);
}

// Reset (a text button in the error colour) and Save (the theme's raised
// button), right-aligned, and nothing else; every "Preset <n>" label on one
// line, up to "Preset 12".
TEST_F(ModeNameChange, ResetAndRaisedSaveOnlyAndOneLineLabels) {
  theme::applyTheme(*qApp);
  auto d = makeControlsDriver(2, 2, 12);
  ModeNameChangeModal dialog(d, &page, nullptr, QSize(1100, 700));
  dialog.show();
  ASSERT_TRUE(waitUntil([&] { return dialog.saveButton()->isVisible(); }));
  QStringList texts;
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->isVisibleTo(&dialog)) texts << b->text();
  EXPECT_EQ(texts, QStringList({"Reset", "Save"}));
  QPushButton* save = dialog.saveButton();
  EXPECT_FALSE(save->isFlat());
  EXPECT_TRUE(save->styleSheet().isEmpty()) << "the theme's own filled button";
  EXPECT_TRUE(dialog.resetButton()->isFlat());
  EXPECT_TRUE(dialog.resetButton()->styleSheet().contains(theme::kError.name()));
  // Right-aligned: Save ends at the right of the row, Reset just before it.
  const int right = save->mapTo(&dialog, QPoint(save->width(), 0)).x();
  EXPECT_GE(right, dialog.width() - 30);
  EXPECT_LT(dialog.resetButton()->mapTo(&dialog, QPoint(0, 0)).x(), save->mapTo(&dialog, QPoint(0, 0)).x());
  for (QLabel* l : dialog.findChildren<QLabel*>()) {
    if (!l->text().startsWith(QLatin1String("Preset "))) continue;
    EXPECT_FALSE(l->wordWrap()) << l->text().toStdString() << " may break its line";
    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
  }
}

}  // namespace
}  // namespace mode_name_change_test
}  // namespace brelo::test
