#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/port_map_controls.h"
#include "widgets/page_controls/generic_filter_dialog.h"
#include "widgets/page_controls/controls_fixture.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace filter_dialog_test {

namespace {

const QString kIn = QStringLiteral("inputs");
const QString kOutK = QStringLiteral("outputs");

TEST(FilterDialog, OpensAllTickedAndWritesNothingUntilChanged) {
  auto d = makeControlsDriver(3, 2);
  const Json before = d->ports();
  FilterDialog dialog(d, "name", "name");
  EXPECT_EQ(dialog.state().inputShow, QList<bool>({true, true, true}));
  EXPECT_EQ(dialog.state().outputShow, QList<bool>({true, true}));
  for (QCheckBox* box : dialog.boxes(kIn)) EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(d->ports(), before);
  dialog.boxes(kIn)[1]->click();
  EXPECT_EQ(d->ports()["inputs"]["2"]["show"], false);
  EXPECT_FALSE(dialog.state().inputShow[1]);
}

TEST(FilterDialog, NoneAndAllWorkOnOneColumn) {
  auto d = makeControlsDriver(3, 2);
  FilterDialog dialog(d, "name", "name");
  dialog.selectButton(kIn, false)->click();
  for (const auto& port : d->ports()["inputs"]) EXPECT_EQ(port["show"], false);
  for (const auto& port : d->ports()["outputs"]) EXPECT_FALSE(port.contains("show"));
  for (QCheckBox* box : dialog.boxes(kIn)) EXPECT_FALSE(box->isChecked());
  dialog.selectButton(kIn, true)->click();
  for (const auto& port : d->ports()["inputs"]) EXPECT_EQ(port["show"], true);
  // The two small buttons: 11 pt, 4 apart.
  dialog.resize(640, 400);
  dialog.show();
  ASSERT_TRUE(waitUntil([&] { return dialog.selectButton(kIn, true)->isVisible(); }));
  QPushButton* all = dialog.selectButton(kIn, true);
  QPushButton* none = dialog.selectButton(kIn, false);
  EXPECT_DOUBLE_EQ(all->font().pointSizeF(), theme::points(theme::kLabelSmall));
  EXPECT_EQ(none->geometry().left() - all->geometry().right() - 1, 4);
}

TEST(FilterDialog, UnnamedPortsAreListedByIndexAndListsWork) {
  auto d = makeControlsDriver(2, 2);
  d->ports()["inputs"] = Json::array({Json{{"portAlias", ""}}, Json{{"portAlias", "Cam"}}, Json{{"other", 1}}});
  FilterDialog dialog(d, "portAlias", "name");
  ASSERT_EQ(dialog.boxes(kIn).size(), 3);
  EXPECT_EQ(dialog.boxes(kIn)[0]->text(), "Input 1");
  EXPECT_EQ(dialog.boxes(kIn)[1]->text(), "Cam");
  EXPECT_EQ(dialog.boxes(kIn)[2]->text(), "Input 3");
  dialog.boxes(kIn)[2]->click();
  EXPECT_EQ(d->ports()["inputs"][2]["show"], false);
}

TEST(FilterDialog, AnInputsValueOfAnotherShapeGivesAnEmptyColumn) {
  auto d = makeControlsDriver(2, 2);
  d->ports()["inputs"] = "broken";
  FilterDialog dialog(d, "name", "name");
  EXPECT_TRUE(dialog.boxes(kIn).isEmpty());
  EXPECT_EQ(dialog.state().getPortLength(kIn), 0);
  ASSERT_EQ(dialog.boxes(kOutK).size(), 2);
  dialog.selectButton(kOutK, false)->click();
  EXPECT_EQ(d->ports()["outputs"]["2"]["show"], false);
}

TEST(FilterDialog, ColumnsStackBelow450) {
  auto d = makeControlsDriver(2, 2);
  EXPECT_FALSE(FilterDialog(d, "name", "name", nullptr, QSize(449, 600)).columnsSideBySide());
  EXPECT_TRUE(FilterDialog(d, "name", "name", nullptr, QSize(450, 600)).columnsSideBySide());
}

TEST(FilterDialog, CloseBumpsRefreshOnce) {
  auto d = makeControlsDriver(2, 2);
  FilterDialog dialog(d, "name", "name");
  dialog.closeButton()->click();
  EXPECT_EQ(d->refresh.value(), 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(AddOrUpdateShowProperty, FillsOnlyMissingFlags) {
  Json ports = jsonDecode(QStringLiteral(
      R"({"inputs": {"1": {"name": "a"}, "2": {"name": "b", "show": false}}, "outputs": {"1": {"show": true}}})"));
  DebugLog::clearRecent();
  addOrUpdateShowProperty(ports);
  EXPECT_EQ(ports["inputs"]["1"]["show"], true);
  EXPECT_EQ(ports["inputs"]["2"]["show"], false);
  EXPECT_EQ(ports["outputs"]["1"]["show"], true);
  EXPECT_EQ(DebugLog::recent().count(kShowUpdatedLog), 1);
}

TEST(AddOrUpdateShowProperty, AMapWithoutOutputsIsLeftAlone) {
  Json ports = jsonDecode(QStringLiteral(R"({"inputs": {"1": {"name": "a"}}})"));
  const Json before = ports;
  DebugLog::clearRecent();
  addOrUpdateShowProperty(ports);
  EXPECT_EQ(ports, before);
  EXPECT_TRUE(DebugLog::contains(kShowMapNullLog));
}

}  // namespace
}  // namespace filter_dialog_test
}  // namespace brelo::test
