#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest/QTest>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/dialogs/canvas_settings_dialog.h"
#include "feature/devices/kx7/ui/dialogs/feedback_settings_dialog.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace settings_dialogs_widget_test {

namespace {

std::unique_ptr<LayoutModel> sdLayout(const std::string& metadata = "") {
  std::string text = R"({"canvasWidth":1920,"canvasHeight":1080,"pages":[{"id":"p1","name":"A","components":[]}])";
  if (!metadata.empty()) text += R"(,"metadata":)" + metadata;
  return LayoutModel::fromJson(Json::parse(text + "}"));
}

void renderTo(QWidget& w, const QString& name) {
  w.show();
  QApplication::processEvents();
  const QString path = QDir::temp().filePath(name);
  EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
}

TEST(CanvasSettingsDialogWidgets, OpensWithDefaultsAndSavesWhatWasSet) {
  auto layout = sdLayout();
  CanvasSettingsDialog dialog(*layout, layout->pages->first());
  EXPECT_EQ(dialog.zoomValueLabel()->text(), QStringLiteral("100%"));
  EXPECT_FALSE(dialog.freeZoomSwitch()->isChecked());
  EXPECT_TRUE(dialog.rulerSwitch()->isChecked());
  EXPECT_EQ(dialog.targetChoice()->currentText(), QStringLiteral("None (adaptive canvas)"));
  EXPECT_TRUE(dialog.sizeButton()->isHidden());
  EXPECT_TRUE(dialog.sizeErrorLabel()->isHidden());

  dialog.zoomSlider()->setValue(dialog.zoomSlider()->maximum());
  EXPECT_EQ(dialog.zoomValueLabel()->text(), QStringLiteral("150%"));
  dialog.deviceFrameBox(QStringLiteral("pc_1080"))->setChecked(true);
  dialog.deviceFrameBox(QStringLiteral("ipad_air"))->setChecked(true);
  dialog.targetChoice()->setCurrentIndex(dialog.targetChoice()->findData(QStringLiteral("pc_1440")));
  ASSERT_FALSE(dialog.sizeButton()->isHidden());
  EXPECT_EQ(dialog.sizeButton()->text(), QStringLiteral("Set document size to 2560×1440"));
  const bool mode = dialog.canvasModeSwitch()->isChecked();
  dialog.sizeButton()->click();
  EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("2560"));
  EXPECT_EQ(dialog.heightField()->text(), QStringLiteral("1440"));
  EXPECT_EQ(dialog.canvasModeSwitch()->isChecked(), mode);
  renderTo(dialog, QStringLiteral("kx7_canvas_settings_dialog.png"));

  dialog.saveButton()->click();
  EXPECT_EQ(dialog.answer(), std::optional<bool>(true));
  const Json& m = *layout->metadata;
  EXPECT_EQ(m["canvasZoom"]["defaultZoom"].get<double>(), 1.5);
  EXPECT_EQ(m["canvasGuides"]["deviceIds"].dump(), R"(["ipad_air","pc_1080"])");
  EXPECT_EQ(m["designTarget"]["id"], "pc_1440");
  EXPECT_EQ(layout->pages->first()->canvasWidth, 2560.0);
}

TEST(CanvasSettingsDialogWidgets, HeadingsOfTheTargetListCannotBeChosen) {
  auto layout = sdLayout(R"({"designTarget":"pc_1080"})");
  CanvasSettingsDialog dialog(*layout, layout->pages->first());
  QComboBox* choice = dialog.targetChoice();
  EXPECT_EQ(choice->currentText().trimmed(), QStringLiteral("PC 1080p (1920×1080)"));
  const int heading = choice->findText(QStringLiteral("Tablet"));
  ASSERT_GE(heading, 0);
  auto* model = qobject_cast<QStandardItemModel*>(choice->model());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->item(heading)->flags() & Qt::ItemIsSelectable);
  // Stepping down from "None" skips the heading and lands on the first tablet.
  choice->setCurrentIndex(0);
  dialog.show();
  choice->setFocus();
  QTest::keyClick(choice, Qt::Key_Down);
  ASSERT_NE(dialog.form().designTarget(), nullptr);
  EXPECT_EQ(dialog.form().designTarget()->id, QStringLiteral("ipad_9_7"));
}

TEST(CanvasSettingsDialogWidgets, BadSizeShowsTheErrorAndKeepsTheDialogOpen) {
  auto layout = sdLayout();
  const std::string before = layout->toJson().dump();
  CanvasSettingsDialog dialog(*layout, layout->pages->first());
  dialog.show();
  dialog.widthField()->clear();
  QTest::keyClicks(dialog.widthField(), QStringLiteral("0"));
  dialog.saveButton()->click();
  EXPECT_FALSE(dialog.answer().has_value());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.sizeErrorLabel()->isHidden());
  EXPECT_EQ(dialog.sizeErrorLabel()->text(), QStringLiteral("Enter positive width and height (document size)."));
  EXPECT_EQ(layout->toJson().dump(), before);
  renderTo(dialog, QStringLiteral("kx7_canvas_settings_dialog_error.png"));
  QTest::keyClicks(dialog.heightField(), QStringLiteral("0"));
  EXPECT_TRUE(dialog.sizeErrorLabel()->isHidden());
}

TEST(CanvasSettingsDialogWidgets, ModeSwitchRetitlesAndHintsFollow) {
  auto layout = sdLayout();
  layout->infiniteCanvasMode = false;
  CanvasSettingsDialog dialog(*layout, layout->pages->first());
  EXPECT_EQ(dialog.canvasModeTitle()->text(), QStringLiteral("Defined canvas"));
  dialog.canvasModeSwitch()->setChecked(true);
  EXPECT_EQ(dialog.canvasModeTitle()->text(), QStringLiteral("Infinite canvas"));
  EXPECT_TRUE(dialog.sizeHintLabel()->text().startsWith(QStringLiteral("Optional hint in infinite mode")));
}

TEST(CanvasSettingsDialogWidgets, LeavingWithoutSaveWritesNothing) {
  for (int way = 0; way < 3; ++way) {
    auto layout = sdLayout(R"({"designTarget":"pc_1080"})");
    const std::string before = layout->toJson().dump();
    QPointer<QWidget> context;
    auto* dialog = new CanvasSettingsDialog(*layout, layout->pages->first());
    dialog->zoomSlider()->setValue(60);
    dialog->freeZoomSwitch()->setChecked(true);
    dialog->canvasModeSwitch()->toggle();
    dialog->targetChoice()->setCurrentIndex(0);
    std::optional<int> code;
    QObject::connect(dialog, &CanvasSettingsDialog::answered, [&code](int c) { code = c; });
    if (way == 0) dialog->cancelButton()->click();
    if (way == 1) dialog->backButton()->click();
    if (way == 2) dialog->reject();  // Escape
    EXPECT_EQ(code, std::optional<int>(-1)) << way;
    EXPECT_FALSE(dialog->answer().has_value());
    EXPECT_EQ(layout->toJson().dump(), before) << way;
    delete dialog;
  }
}

TEST(CanvasSettingsDialogWidgets, ShowAnswersTrueAfterSave) {
  auto layout = sdLayout();
  QWidget host;
  host.resize(800, 900);
  host.show();
  auto task = showCanvasSettingsDialog(&host, *layout, layout->pages->first());
  CanvasSettingsDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (dialog = host.findChild<CanvasSettingsDialog*>()) != nullptr; }));
  EXPECT_LE(dialog->maximumHeight(), int(900 * 0.85) + 1);
  dialog->saveButton()->click();
  EXPECT_EQ(brelo::test::run(std::move(task)), std::optional<bool>(true));
}

TEST(FeedbackSettingsDialogWidgets, SwitchSavesOrIsForgotten) {
  auto layout = sdLayout();
  {
    FeedbackSettingsDialog dialog(*layout);
    EXPECT_FALSE(dialog.bubblesSwitch()->isChecked());
    dialog.bubblesSwitch()->setChecked(true);
    renderTo(dialog, QStringLiteral("kx7_feedback_settings_dialog.png"));
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.answer().has_value());
  }
  EXPECT_FALSE(layout->metadata);
  {
    FeedbackSettingsDialog dialog(*layout);
    dialog.bubblesSwitch()->setChecked(true);
    dialog.backButton()->click();
  }
  EXPECT_FALSE(layout->metadata);
  {
    FeedbackSettingsDialog dialog(*layout);
    dialog.saveButton()->click();
    EXPECT_EQ(dialog.answer(), std::optional<bool>(true));
  }
  ASSERT_TRUE(layout->metadata);
  EXPECT_EQ(layout->metadata->dump(), R"({"showFeedbackBubbles":false})");
}

TEST(FeedbackSettingsDialogWidgets, ShowAnswersNoneWhenDismissed) {
  auto layout = sdLayout(R"({"showFeedbackBubbles":true})");
  QWidget host;
  host.show();
  auto task = showFeedbackSettingsDialog(&host, *layout);
  FeedbackSettingsDialog* dialog = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (dialog = host.findChild<FeedbackSettingsDialog*>()) != nullptr; }));
  EXPECT_TRUE(dialog->bubblesSwitch()->isChecked());
  dialog->bubblesSwitch()->setChecked(false);
  dialog->reject();
  EXPECT_EQ(brelo::test::run(std::move(task)), std::nullopt);
  EXPECT_TRUE((*layout->metadata)["showFeedbackBubbles"].get<bool>());
}

}  // namespace
}  // namespace settings_dialogs_widget_test
}  // namespace brelo::kx7
