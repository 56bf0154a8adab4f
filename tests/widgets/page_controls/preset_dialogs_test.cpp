#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "widgets/page_controls/preset_dialogs.h"
#include "widgets/page_controls/preset_modal.h"
#include "widgets/page_controls/controls_fixture.h"

namespace brelo::test {
namespace preset_dialogs_test {

namespace {

using Kind = PresetDialogController::Kind;

class PresetDialogs : public ControlsStoreTest {
 protected:
  void SetUp() override {
    ControlsStoreTest::SetUp();
    fake.on("POST", "*", [this](const HttpFakeRequest&) { return HttpFakeResponse::text(status, "ok"); });
    ASSERT_TRUE(fake.listen());
  }
  HttpFake fake{QHostAddress(QStringLiteral("127.0.0.61")), 80};
  int status = 200;
};

TEST_F(PresetDialogs, TheDefaultLoadSendsTheChosenPresetAndClosesWithItsName) {
  auto d = makeControlsDriver(2, 2, 8);
  PresetDialogController c(Kind::load, d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt, "Load Preset", {}, &page);
  EXPECT_EQ(c.selected(), 0);
  c.choose(3);
  run(c.press());
  ASSERT_EQ(fake.requestCount(), 1);
  EXPECT_EQ(fake.requests()[0].path, "/video_set");
  EXPECT_EQ(fake.requests()[0].body, "#preset:4 exe=0");
  EXPECT_EQ(c.result(), QString("Preset loaded: Scene 4"));
  EXPECT_EQ(pageBars, QStringList({"Preset loaded: Scene 4"}));
  EXPECT_TRUE(c.closing());
}

TEST_F(PresetDialogs, TheDefaultSaveOfTheSecondPreset) {
  auto d = makeControlsDriver(2, 2, 8);
  PresetDialogController c(Kind::save, d, {"video.set", "#group", "exe=1"}, {}, std::nullopt, {}, {}, &page);
  c.choose(1);
  run(c.press());
  ASSERT_EQ(fake.requestCount(), 1);
  EXPECT_EQ(fake.requests()[0].path, "/video.set");
  EXPECT_EQ(fake.requests()[0].body, "#group2 exe=1");
  EXPECT_EQ(pageBars, QStringList({"Preset saved: Scene 2"}));
  EXPECT_TRUE(c.closing());
  EXPECT_FALSE(c.result());
}

TEST_F(PresetDialogs, ARefusedCommandIsNoSuccess) {
  auto d = makeControlsDriver(2, 2, 8);
  status = 500;
  PresetDialogController load(Kind::load, d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt, {}, {}, &page);
  run(load.press());
  EXPECT_EQ(fake.requestCount(), 1);
  EXPECT_FALSE(load.closing());
  EXPECT_FALSE(load.result());
  PresetDialogController save(Kind::save, d, {"video_set", "#preset:", "exe=1"}, {}, std::nullopt, {}, {}, &page);
  run(save.press());
  EXPECT_FALSE(save.closing());
  EXPECT_EQ(pageBars, QStringList({"Preset not loaded: Scene 1", "Preset not saved: Scene 1"}));
}

TEST_F(PresetDialogs, ADeviceThatDoesNotAnswerIsNoSuccess) {
  auto d = makeControlsDriver(2, 2, 8);
  d->item.ipaddr = "127.0.0.62";  // nothing listens there
  PresetDialogController c(Kind::load, d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt, {}, {}, &page);
  run(c.press());
  EXPECT_FALSE(c.closing());
  EXPECT_EQ(pageBars, QStringList({"Preset not loaded: Scene 1"}));
}

TEST_F(PresetDialogs, DemoDevicesSendNothing) {
  auto d = makeControlsDriver(2, 2, 8);
  d->item.ipaddr = "999.999.999.999";
  PresetDialogController load(Kind::load, d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt, {}, {}, &page);
  run(load.press());
  EXPECT_FALSE(load.closing());  // the load dialog stays open
  PresetDialogController save(Kind::save, d, {"video_set", "#preset:", "exe=1"}, {}, std::nullopt, {}, {}, &page);
  run(save.press());
  EXPECT_TRUE(save.closing());
  EXPECT_EQ(fake.requestCount(), 0);
  EXPECT_EQ(pageBars, QStringList({"Demo mode is read only", "Demo mode is read only"}));
}

TEST_F(PresetDialogs, AGivenActionReplacesTheDefaultAndClosesWithoutResult) {
  auto d = makeControlsDriver(2, 2, 8);
  std::optional<PresetActionArgs> got;
  PresetAction action = [&](PresetActionArgs args) -> QCoro::Task<void> {
    got = args;
    co_return;
  };
  PresetDialogController c(Kind::load, d, {"preset.set", "", ""}, action, PresetActionData{d, {}}, {}, {}, &page);
  c.choose(2);
  run(c.press());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->chooseId, 2);
  EXPECT_EQ(got->ipaddr, "127.0.0.61");
  EXPECT_EQ(got->modes, &d->modes());
  ASSERT_TRUE(got->data);
  EXPECT_EQ(got->data->device, d);
  EXPECT_EQ(got->context, &page);
  EXPECT_TRUE(c.closing());
  EXPECT_FALSE(c.result());
  EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PresetDialogs, TitlesAndButtons) {
  auto d = makeControlsDriver(2, 2, 3);
  LoadModeModal plain(d, {"video_set", "#preset:", "exe=0"});
  EXPECT_EQ(plain.titleText(), "Load App Preset");
  EXPECT_EQ(plain.actionButton()->text(), "Load");
  LoadModeModal clear(d, {"preset.set", "#preset scene", "exe=0"}, {}, std::nullopt, "Clear Preset", "Clear");
  EXPECT_EQ(clear.titleText(), "Clear Preset");
  EXPECT_EQ(clear.actionButton()->text(), "Clear");
  SaveModeModal save(d, {"video_set", "#preset:", "exe=1"});
  EXPECT_EQ(save.titleText(), "Save App Preset");
  EXPECT_EQ(save.actionButton()->text(), "Save");
  ASSERT_EQ(save.rows().size(), 3);
  EXPECT_TRUE(save.rows()[0]->isChecked());
  EXPECT_EQ(save.rows()[2]->text(), "Scene 3");
}

// A title too long for a narrow dialog ends in an ellipsis, and the button
// scrolls with the rows, below the last preset.
TEST_F(PresetDialogs, ALongTitleEndsInAnEllipsisAndTheButtonScrollsWithTheRows) {
  auto d = makeControlsDriver(2, 2, 12);
  const QString title = QStringLiteral("Load the stored routing of the main auditorium matrix");
  LoadModeModal dialog(d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt, title);
  dialog.resize(240, 300);
  dialog.show();
  ASSERT_TRUE(waitUntil([&] { return dialog.shownTitle() != title; }));
  EXPECT_TRUE(dialog.shownTitle().endsWith(QChar(0x2026))) << dialog.shownTitle().toStdString();
  EXPECT_TRUE(title.startsWith(dialog.shownTitle().chopped(1)));
  EXPECT_EQ(dialog.titleText(), title);
  ASSERT_NE(dialog.scrollArea(), nullptr);
  EXPECT_TRUE(dialog.scrollArea()->widget()->isAncestorOf(dialog.actionButton()));
  EXPECT_TRUE(dialog.scrollArea()->widget()->isAncestorOf(dialog.rows().last()));
  // Twelve rows and the button do not fit in 300: the whole dialog scrolls.
  EXPECT_GT(dialog.scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST_F(PresetDialogs, TheDialogClosesWithTheLoadResult) {
  auto d = makeControlsDriver(2, 2, 8);
  LoadModeModal dialog(d, {"video_set", "#preset:", "exe=0"}, {}, std::nullopt, {}, {}, &page);
  dialog.open();
  dialog.rows()[3]->click();
  dialog.actionButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.controller().result(), QString("Preset loaded: Scene 4"));
  EXPECT_EQ(fake.requests()[0].body, "#preset:4 exe=0");
}

}  // namespace
}  // namespace preset_dialogs_test
}  // namespace brelo::test
