// Where each editor puts its command toolbar, its filter fields and its
// custom value mappings: inside its own cards, right above the pickers they
// serve, in the order of the card's steps.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace editor_layout_order_test {

namespace {

// What a step is found by: a heading or caption text, a combo's name, the
// toolbar, or one of the two filter fields.
QWidget* findStep(QWidget* root, const QString& step) {
  if (step == QLatin1String("toolbar")) return root->findChild<QWidget*>(QStringLiteral("commandCardToolbar"));
  if (step == QLatin1String("command filter"))
    return root->findChild<QLineEdit*>(QString::fromUtf8(kCommandFilterHint));
  if (step == QLatin1String("macro filter")) return root->findChild<QLineEdit*>(QString::fromUtf8(kMacroFilterHint));
  if (step.startsWith(QLatin1String("combo:"))) return root->findChild<QComboBox*>(step.mid(6));
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->text() == step) return l;
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->text() == step) return b;
  return nullptr;
}

struct Case {
  const char* what;
  std::function<ComponentPtr()> make;
  QStringList steps;  // top to bottom
};

TEST(EditorLayoutOrder, FiltersAndMappingsSitAtTheirOwnStepsOfEachEditor) {
  const Case cases[] = {
      {"button", [] { return std::make_shared<ButtonComponent>("c", "B", 0, 0, 100, 40); },
       {"Button", "toolbar", "command filter", "combo:Command", "macro filter", "combo:Macro", "combo:Shape",
        "Custom Value Mappings", "Add Value Mapping"}},
      {"slider", [] { return std::make_shared<SliderComponent>("c", 0, 0, 300, 48); },
       {"Slider", "toolbar", "command filter", "combo:Command", "macro filter", "combo:Macro (on change)",
        "Custom Value Mappings"}},
      {"dropdown with label",
       [] {
         return std::make_shared<DropdownWithLabelComponent>("c", 0, 0, 100, 50, QStringLiteral("L"),
                                                             QStringList{"A", "B"});
       },
       {"Dropdown + Label", "toolbar", "command filter", "combo:Command", "macro filter",
        "combo:Macro (on change)", "Custom Value Mappings"}},
      {"cyclic toggle",
       [] {
         return std::make_shared<ToggleButtonComponent>("c", 0, 0, 120, 48, QStringList{"A", "B"},
                                                        QStringList{"a", "b"}, QList<std::optional<QString>>{});
       },
       {"Cyclic toggle", "Per-state overrides", "Custom Value Mappings", "toolbar", "command filter",
        QString::fromUtf8("combo:Edge 0 \u2192 1")}},
      {"toggle group",
       [] {
         return std::make_shared<ToggleGroupComponent>("c", 0, 0, 200, 40, QStringList{"A", "B"},
                                                       QStringList{"a", "b"}, QList<std::optional<QString>>{});
       },
       {"Toggle group", "Custom Value Mappings", "toolbar", "command filter", "combo:Select segment 0"}},
      {"radio group",
       [] { return std::make_shared<RadioGroupComponent>("c", 0, 0, 200, 40, QStringList{"TV", "Radio"}, "vol"); },
       {"Radio Group Info", "Option Labels", "toolbar", "command filter", "combo:Command", "macro filter",
        "combo:Macro (on selection change)", "Index in Command", "Custom Value Mappings", "Appearance"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ComponentPtr component = c.make();
    PropertyPanelInputs in;
    in.component = component;
    in.selectedComponents = {component};
    in.selectionCount = 1;
    in.pageComponents = {component};
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    PropertyPanel panel;
    panel.resize(300, 900);
    panel.setInputs(in);
    panel.show();
    QApplication::processEvents();
    // Every step is there once, below the one before it.
    int above = -1;
    for (const QString& step : c.steps) {
      QWidget* w = findStep(&panel, step);
      ASSERT_TRUE(w) << step.toStdString();
      const int y = w->mapTo(&panel, QPoint(0, 0)).y();
      EXPECT_GT(y, above) << step.toStdString();
      above = y;
    }
  }
}

// A toggle group's two line fields start two lines high and grow with their
// lines up to eight.
TEST(EditorLayoutOrder, TheSegmentFieldsGrowFromTwoToEightLines) {
  auto tg = std::make_shared<ToggleGroupComponent>("c", 0, 0, 200, 40, QStringList{"A", "B"}, QStringList{"a", "b"},
                                                   QList<std::optional<QString>>{});
  PropertyPanelInputs in;
  in.component = tg;
  in.selectedComponents = {tg};
  in.selectionCount = 1;
  in.pageComponents = {tg};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  PropertyPanel panel;
  panel.setInputs(in);
  panel.show();
  for (const char* name : {"tg_labels", "tg_values"}) {
    SCOPED_TRACE(name);
    auto* field = panel.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    ASSERT_TRUE(field);
    const int line = field->fontMetrics().lineSpacing();
    field->setPlainText(QStringLiteral("A\nB"));
    const int two = field->height();
    field->setPlainText(QStringLiteral("A\nB\nC\nD\nE"));
    EXPECT_EQ(field->height(), two + 3 * line);
    field->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"));
    EXPECT_EQ(field->height(), two + 6 * line);
  }
}

// The copy of a placeholder's preserved map is an outlined button with a
// copy icon.
TEST(EditorLayoutOrder, TheCopyButtonOfAPlaceholderCarriesAnIcon) {
  auto ph = std::make_shared<PlaceholderComponent>("p", 0, 0, 100, 40, 0, JsonValue{}, QStringLiteral("slider"),
                                                   std::nullopt, JsonValue(Json{{"type", "slider"}}));
  PropertyPanelInputs in;
  in.component = ph;
  in.selectedComponents = {ph};
  in.selectionCount = 1;
  in.pageComponents = {ph};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  PropertyPanel panel;
  panel.setInputs(in);
  panel.show();
  auto* copy = panel.findChild<QPushButton*>("Copy preserved JSON");
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->icon().isNull());
}

}  // namespace
}  // namespace editor_layout_order_test
}  // namespace brelo::kx7
