#include "feature/devices/kx7/editor/property_panel/variable_picker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace variable_picker_test {

namespace {

LayoutVariablePtr var(const char* id, const char* name, VariableType type, std::optional<QString> page = std::nullopt,
                      std::optional<QString> component = std::nullopt) {
  return std::make_shared<LayoutVariable>(id, name, type, nullptr, page, component);
}

QStringList ids(const QList<LayoutVariablePtr>& list) {
  QStringList out;
  for (const auto& v : list) out << v->id;
  return out;
}

class VariablePicker : public ::testing::Test {
 protected:
  void SetUp() override {
    variables = {var("vol", "Volume", VariableType::number, std::nullopt, QString("slider1")),
                 var("src", "Source", VariableType::string, QString("p1")),
                 var("inputs", "Inputs", VariableType::list, QString("p2"), QString("btn2")),
                 var("mode", "Mode ", VariableType::string)};
    group = std::make_shared<ButtonGroup>("g", "G", std::make_shared<QStringList>(QStringList{"btn1", "btn2"}), QString(),
                                          std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                          Protocol::tcp, std::nullopt);
    config.variables = variables;
  }
  QList<LayoutVariablePtr> variables;
  ButtonGroupPtr group;
  VariablePickerConfig config;
};

TEST_F(VariablePicker, ScopesNarrowThePoolAndFallBackToTheTypedList) {
  const std::optional<VariableTypeSet> any;
  auto pool = [&](std::optional<QString> page, VariablePickerScope scope, const ButtonGroup* g,
                  std::optional<VariableTypeSet> types = std::nullopt) {
    return variablePickerPoolForScope(page, scope, g, types, variables);
  };
  EXPECT_EQ(ids(pool(QString("p1"), VariablePickerScope::all, nullptr).variables), QStringList({"vol", "src", "inputs", "mode"}));
  // Layout-wide variables count on every page.
  auto page = pool(QString("p1"), VariablePickerScope::thisPage, nullptr);
  EXPECT_EQ(ids(page.variables), QStringList({"vol", "src", "mode"}));
  EXPECT_FALSE(page.fellBack);
  EXPECT_FALSE(pool(std::nullopt, VariablePickerScope::thisPage, nullptr).fellBack);  // no page: the base
  // Only variables tied to a member count for the group.
  EXPECT_EQ(ids(pool(std::nullopt, VariablePickerScope::thisGroup, group.get()).variables), QStringList({"inputs"}));
  const auto listOnly = VariableTypeSet{VariableType::list};
  const auto numberOnPage = pool(QString("p1"), VariablePickerScope::thisPage, nullptr, listOnly);
  EXPECT_TRUE(numberOnPage.fellBack);  // the list variable lives on p2
  EXPECT_EQ(ids(numberOnPage.variables), QStringList({"inputs"}));  // the fallback keeps the type filter
  EXPECT_EQ(variablePickerTypedBase(variables, VariableTypeSet{}).size(), 4);
  EXPECT_EQ(variablePickerScopeText(VariablePickerScope::thisGroup), "VariablePickerScope.thisGroup");
}

TEST_F(VariablePicker, TheSummaryNamesTheBoundVariableOrSaysWhatIsMissing) {
  struct Case {
    std::optional<QString> bound;
    bool allowNone;
    bool showType;
    const char* summary;
  } cases[] = {{std::nullopt, true, false, "None"},
               {std::nullopt, false, false, "Select variable\u2026"},
               {QString("vol"), true, true, "Volume (number)"},
               {QString("vol"), true, false, "Volume"},
               {QString("gone"), true, false, "Unknown variable (gone)"}};
  for (const auto& c : cases) {
    config.selectedVariableId = c.bound;
    config.allowNone = c.allowNone;
    config.showType = c.showType;
    EXPECT_EQ(variablePickerSummary(config), QString::fromUtf8(c.summary));
  }
  config.variables.clear();
  config.allowNone = true;
  EXPECT_FALSE(variablePickerDisabled(config));
  config.allowNone = false;
  EXPECT_TRUE(variablePickerDisabled(config));
}

TEST_F(VariablePicker, SearchIsCaseBlindOnNamesIdsAndTypesButKeepsItsBlanks) {
  VariablePickerSheetModel sheet(config, VariablePickerScope::all);
  sheet.setSearch("STRING");
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"src", "mode"}));
  // The blank is searched for, not trimmed away: only "Mode " holds one.
  sheet.setSearch(" ");
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"mode"}));
  sheet.setSearch(" vol");
  EXPECT_TRUE(sheet.visibleRows().isEmpty());
  sheet.setSearch("zzz");
  EXPECT_EQ(sheet.emptyMessage(), "No matches. Clear search or pick None.");
}

TEST_F(VariablePicker, TheBoundVariableStaysFirstWhileTheSearchAllowsIt) {
  config.selectedVariableId = QString("vol");
  config.allowedTypes = VariableTypeSet{VariableType::list};
  config.showType = true;
  VariablePickerSheetModel sheet(config, VariablePickerScope::all);
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"vol", "inputs"}));
  sheet.setSearch("vol");
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"vol"}));
  sheet.setSearch("inp");
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"inputs"}));
  config.selectedVariableId = QString("gone");
  sheet.setSearch("");
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"inputs"}));
  for (const auto& v : sheet.visibleRows()) EXPECT_FALSE(sheet.isBound(*v));
}

TEST_F(VariablePicker, ScopeChipsNeedAPageOrAGroup) {
  VariablePickerSheetModel sheet(config, VariablePickerScope::all);
  EXPECT_FALSE(sheet.chooseScope(VariablePickerScope::thisPage));
  EXPECT_FALSE(sheet.chooseScope(VariablePickerScope::thisGroup));
  EXPECT_FALSE(sheet.chooseScope(VariablePickerScope::all));  // already chosen
  EXPECT_EQ(sheet.scope(), VariablePickerScope::all);
  config.pageId = QString("p2");
  EXPECT_TRUE(sheet.chooseScope(VariablePickerScope::thisPage));
  EXPECT_EQ(ids(sheet.visibleRows()), QStringList({"vol", "inputs", "mode"}));
  config.pageId = QString("p9");  // only foreign-page and layout-wide ones... the latter count
  EXPECT_FALSE(sheet.showsFallbackNotice());
  config.variables = {variables[1], variables[2]};
  EXPECT_TRUE(sheet.showsFallbackNotice());
}

class VariablePickerWidget : public VariablePicker {
 protected:
  void SetUp() override {
    VariablePicker::SetUp();
    config.allowNone = true;
    config.pageId = QString("p1");
    config.group = group;
    config.onChanged = [this](const std::optional<QString>& id) { picks.push_back(id); };
    host.resize(400, 600);
    host.show();
  }
  QWidget host;
  QList<std::optional<QString>> picks;
};

TEST_F(VariablePickerWidget, APickIsReportedAndTheChosenScopeOutlivesTheSheetAndNewInputs) {
  auto* field = new VariablePickerField(config, &host);
  EXPECT_EQ(field->summaryText(), "None");
  QTest::mouseClick(field->findChild<QPushButton*>("variablePickerButton"), Qt::LeftButton);
  VariablePickerSheet* sheet = field->sheet();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return sheet->isVisible(); }));
  QTest::mouseClick(sheet->scopeChip(VariablePickerScope::thisGroup), Qt::LeftButton);
  EXPECT_EQ(field->scope(), VariablePickerScope::thisGroup);
  // None row first, then the group's one variable.
  ASSERT_EQ(sheet->list()->count(), 2);
  sheet->tapRow(QString("inputs"));
  EXPECT_EQ(picks, (QList<std::optional<QString>>{QString("inputs")}));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !field->sheet(); }));
  config.selectedVariableId = QString("inputs");
  field->setConfig(config);
  EXPECT_EQ(field->summaryText(), "Inputs");
  sheet = field->openSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->model().scope(), VariablePickerScope::thisGroup);
  EXPECT_TRUE(sheet->scopeChip(VariablePickerScope::thisGroup)->isChecked());
  sheet->reject();  // closing any other way picks nothing
  EXPECT_EQ(picks.size(), 1);
}

// The field is the panel's dense outlined field: its label on the outline,
// no caption above it, and as high as a text field of the panel.
TEST_F(VariablePickerWidget, TheLabelStandsOnTheOutlineOfTheDenseField) {
  // In the application's own look, whose text size both fields take.
  const ::brelo::test::ThemeApplied themed;
  config.label = QString("Variable");
  auto* field = new VariablePickerField(config, &host);
  auto* button = field->findChild<QPushButton*>("variablePickerButton");
  auto* frame = qobject_cast<FieldFrame*>(button->parentWidget());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(frame->label(), "Variable");
  for (QLabel* l : field->findChildren<QLabel*>()) EXPECT_NE(l->text(), "Variable");
  FieldFrame text(theme::FieldStyle::outlinedDense, QString("Name"), new QLineEdit);
  EXPECT_EQ(frame->sizeHint().height(), text.sizeHint().height());
  config.label.reset();
  field->setConfig(config);
  EXPECT_TRUE(frame->label().isEmpty());
}

TEST_F(VariablePickerWidget, AnEmptyListOffersNoneAndSaysThereAreNoMatches) {
  config.variables.clear();
  config.selectedVariableId = QString("stale");
  auto* field = new VariablePickerField(config, &host);
  EXPECT_EQ(field->summaryText(), "Unknown variable (stale)");
  VariablePickerSheet* sheet = field->openSheet();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->list()->count(), 2);
  EXPECT_EQ(sheet->list()->item(1)->text(), "No matches. Clear search or pick None.");
  sheet->tapRow(std::nullopt);
  EXPECT_EQ(picks, (QList<std::optional<QString>>{std::nullopt}));
}

TEST_F(VariablePickerWidget, WithoutVariablesOrNoneTheFieldIsDisabledAndOpensNothing) {
  config.variables.clear();
  config.allowNone = false;
  config.helpText = QString("Holds the value.");
  auto* field = new VariablePickerField(config, &host);
  EXPECT_EQ(field->summaryText(), "\u2014");
  EXPECT_FALSE(field->openSheet());
  bool helpShown = false;
  for (QLabel* l : field->findChildren<QLabel*>())
    helpShown = helpShown || l->text() == "No variables defined \u2014 add variables on the Variables page.";
  EXPECT_TRUE(helpShown);
}

TEST_F(VariablePickerWidget, SearchTypingFiltersTheRowsAndTheFallbackShowsItsNotice) {
  config.allowedTypes = VariableTypeSet{VariableType::list};
  auto* field = new VariablePickerField(config, &host);
  VariablePickerSheet* sheet = field->openSheet();
  ASSERT_TRUE(sheet);
  sheet->tapScope(VariablePickerScope::thisPage);
  EXPECT_TRUE(sheet->notice()->isVisibleTo(sheet));
  QTest::keyClicks(sheet->searchField(), "zz");
  ASSERT_EQ(sheet->list()->count(), 2);  // None and the no-matches line
  EXPECT_EQ(sheet->list()->item(1)->text(), "No matches. Clear search or pick None.");
  sheet->reject();
}

TEST_F(VariablePickerWidget, TheSearchHintShowsWholeBesideItsIcon) {
  // In the application's own look, whose field padding decides the room.
  const ::brelo::test::ThemeApplied themed;
  auto* field = new VariablePickerField(config, &host);
  VariablePickerSheet* sheet = field->openSheet();
  ASSERT_TRUE(sheet);
  sheet->resize(400, 520);
  QApplication::processEvents();
  QLineEdit* search = sheet->searchField();
  ASSERT_TRUE(search->text().isEmpty());
  const QList<QToolButton*> icons = search->findChildren<QToolButton*>();
  ASSERT_FALSE(icons.isEmpty());
  const int afterIcon = icons.first()->geometry().right() + 1;
  const QImage image = search->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // The hint's ink to the right of the icon, in the middle band of the field
  // (clear of the outline), is as wide as the whole hint: a cut one ends in
  // "…" some 20 px short of it (the advance also counts the glyphs' side
  // bearings, a few pixels).
  int left = image.width(), right = -1;
  const int mid = image.height() / 2;
  for (int y = mid - 6; y <= mid + 6; ++y)
    for (int x = afterIcon; x < image.width() - 8; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 100 && qGray(c.rgb()) > 70) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  ASSERT_GE(right, left);
  const int whole = search->fontMetrics().horizontalAdvance(search->placeholderText());
  EXPECT_GE(right - left + 1, whole - 8) << "hint ink " << left << ".." << right << " of " << whole << " px, in a field "
                                          << image.width() << " px wide";
  sheet->reject();
}

}  // namespace
}  // namespace variable_picker_test
}  // namespace brelo::kx7
