#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_confirm_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace group_editor_widget_test {

namespace {

// The group card as the layout page drives it: every group handed back is
// stored and shown again.
class GroupCardWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    page = {std::make_shared<ButtonComponent>("a", "A", 0, 0, 100, 50),
            std::make_shared<ButtonComponent>("b", "B", 100, 0, 100, 50)};
    auto mappings = std::make_shared<IndexMappingList>(
        IndexMappingList{std::make_shared<IndexMapping>("input", "index", 0, IndexOperationType::direct)});
    group = std::make_shared<ButtonGroup>("g", "Inputs", std::make_shared<QStringList>(QStringList{"a", "b"}),
                                          "IN {{input}}", mappings, std::make_shared<IndexMappingList>(),
                                          Protocol::tcp, std::nullopt);
    panel.resize(300, 800);
    panel.show();
    // Focus follows only in the active window; on a busy machine activation comes late.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.state().groupIndexMappings().setDebounceMs(20);
    panel.setInputs(inputs());
  }
  PropertyPanelInputs inputs() {
    PropertyPanelInputs in;
    in.group = group;
    in.pageComponents = page;
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    in.variables = variables;
    in.commands = commands;
    in.onAddCommand = [this] { ++addCommandCalls; };
    in.onGroupUpdated = [this](const ButtonGroupPtr& g) {
      ++writes;
      group = g;
      panel.setInputs(inputs());
    };
    in.onComponentsUpdated = [this](const QList<ComponentPtr>& changed) {
      for (const ComponentPtr& c : changed)
        for (ComponentPtr& p : page)
          if (p->id == c->id) p = c;
      panel.setInputs(inputs());
    };
    return in;
  }
  template <typename W>
  W* named(const QString& name) {
    for (W* w : panel.findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  bool showsLabel(const QString& text) {
    for (QLabel* l : panel.findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return false;
  }

  QList<ComponentPtr> page;
  ButtonGroupPtr group;
  QList<LayoutVariablePtr> variables;
  QList<LayoutCommandPtr> commands;
  int addCommandCalls = 0;
  PropertyPanel panel;
  int writes = 0;
};

// The group's action buttons carry the Part's fills; their words take the
// text colour that reads on each.
TEST_F(GroupCardWidget, TheGroupActionsWordsReadOnTheirFills) {
  for (const char* name : {"Save changes", "Reset Group Layout", "Ungroup", "Delete Group"}) {
    SCOPED_TRACE(name);
    auto* b = panel.body()->findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr);
    const QImage image = b->grab().toImage();
    const QColor fill = image.pixelColor(6, image.height() / 2);
    double best = 1;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
      for (int x = 0; x < image.width(); ++x) best = std::max(best, theme::contrastRatio(image.pixelColor(x, y), fill));
    EXPECT_GE(best, theme::kMinTextContrast) << fill.name().toStdString();
  }
}

TEST_F(GroupCardWidget, TypingANameKeepsTheFocusAcrossItsWriteAndRetitlesTheCard) {
  QLineEdit* name = named<QLineEdit>("Placeholder name (use in template as {{name}})");
  ASSERT_TRUE(name);
  EXPECT_TRUE(showsLabel("Index: input"));
  name->setFocus();
  name->setCursorPosition(0);
  QTest::keyClicks(name, "my_");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return writes > 0; }));
  EXPECT_EQ(group->indexMappings->at(0)->placeholderName, "my_input");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return showsLabel("Index: my_input"); }));
  auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(focused);
  EXPECT_NE(focused, name);  // the card was drawn anew
  EXPECT_EQ(focused->text(), "my_input");
  EXPECT_EQ(focused->cursorPosition(), 3);
  QTest::keyClicks(focused, "x");
  EXPECT_EQ(focused->text(), "my_xinput");
}

TEST_F(GroupCardWidget, ChoosingASourceShowsItsFieldAndAddingALabelMappingShowsItsCard) {
  QComboBox* source = named<QComboBox>("Value source");
  ASSERT_TRUE(source);
  const int offset = source->findText("Index + Offset (start index)");
  ASSERT_GE(offset, 0);
  source->setCurrentIndex(offset);
  emit source->activated(offset);
  QLineEdit* start = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (start = named<QLineEdit>("Start index")) != nullptr; }));
  EXPECT_EQ(start->text(), "1");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return writes > 0; }));
  EXPECT_EQ(group->indexMappings->at(0)->offset, 1.0);

  QPushButton* add = named<QPushButton>("Add Label Index Mapping");
  ASSERT_TRUE(add);
  add->click();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return showsLabel("Label: labelIndex"); }));
  ASSERT_EQ(group->labelIndexMappings->size(), 1);
}

TEST_F(GroupCardWidget, TypingOptionsWritesEachChangeAndKeepsTheFieldBeingTyped) {
  group->childType = GroupChildType::dropdown;
  page = {std::make_shared<DropdownComponent>("a", 0, 0, 100, 50, QStringList{"x"}),
          std::make_shared<DropdownComponent>("b", 100, 0, 100, 50, QStringList{"x"})};
  panel.setInputs(inputs());
  QPlainTextEdit* options = named<QPlainTextEdit>("Options (pipe-separated)");
  ASSERT_TRUE(options);
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  options->setFocus();
  // Each keystroke is written and draws the card anew: type into whatever
  // field holds the focus now.
  for (const char key : std::string("a|b")) {
    auto* focused = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    if (!focused && QApplication::focusWidget())
      focused = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()->parentWidget());
    ASSERT_TRUE(focused) << key;
    QTest::keyClick(focused, key);
  }
  EXPECT_EQ(writes, 3);
  ASSERT_TRUE(group->optionsList);
  EXPECT_EQ(*group->optionsList, QStringList({"a", "b"}));
  QPlainTextEdit* shown = named<QPlainTextEdit>("Options (pipe-separated)");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->toPlainText(), "a|b");
  EXPECT_TRUE(shown->hasFocus());
  EXPECT_EQ(shown->textCursor().position(), 3);
}

TEST_F(GroupCardWidget, VariablesCommandsAndTheFillUseThePanelsOwnPickers) {
  variables = {std::make_shared<LayoutVariable>("sel", "Selected", VariableType::number, nullptr),
               std::make_shared<LayoutVariable>("names", "Names", VariableType::list, nullptr)};
  LayoutCommand::CustomArgs a;
  a.id = "sw";
  a.name = "Switch";
  a.protocol = Protocol::tcp;
  a.payloadString = "IN {{input}}";
  commands = {LayoutCommand::custom(a)};
  panel.setInputs(inputs());

  // The shared variable: types shown, every type offered.
  auto* shared = named<VariablePickerField>("Variable");
  ASSERT_TRUE(shared);
  EXPECT_TRUE(shared->config().showType);
  EXPECT_TRUE(shared->config().allowNone);
  EXPECT_EQ(shared->config().group, group);
  VariablePickerSheet* sheet = shared->openSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->model().visibleRows().size(), 2);
  sheet->tapScope(VariablePickerScope::thisGroup);
  const QPointer<VariablePickerField> before(shared);
  sheet->tapRow(QString("sel"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return group->sharedVariableId == QString("sel"); }));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return named<VariablePickerField>("Variable") != nullptr; }));
  // The card was drawn anew with the pick; its picker starts where the user left it.
  EXPECT_NE(named<VariablePickerField>("Variable"), before.data());
  EXPECT_EQ(named<VariablePickerField>("Variable")->summaryText(), "Selected (number)");
  EXPECT_EQ(named<VariablePickerField>("Variable")->scope(), VariablePickerScope::thisGroup);

  // A lookup mapping offers list variables only, by name alone.
  QComboBox* source = named<QComboBox>("Value source");
  ASSERT_TRUE(source);
  const int lookup = source->findText("Lookup (from variable list)");
  source->setCurrentIndex(lookup);
  emit source->activated(lookup);
  VariablePickerField* list = nullptr;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return (list = named<VariablePickerField>("Variable (list)")) != nullptr; }));
  EXPECT_FALSE(list->config().showType);
  sheet = list->openSheet();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->model().visibleRows().size(), 1);
  EXPECT_EQ(sheet->model().visibleRows().at(0)->id, "names");
  sheet->tapRow(QString("names"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return group->indexMappings->at(0)->lookupVariableId == QString("names"); }));

  // The group command sits in the command frame under the card's toolbar.
  CommandFieldDecor* decor = nullptr;
  for (CommandFieldDecor* d : panel.findChildren<CommandFieldDecor*>())
    if (d->isVisible() && d->label() == "Group command") decor = d;
  ASSERT_TRUE(decor);
  EXPECT_EQ(decor->kind(), PropertyPanelCommandFieldKind::command);
  EXPECT_EQ(decor->combo()->objectName(), "Group command");
  QToolButton* add = nullptr;
  for (QToolButton* b : panel.findChildren<QToolButton*>())
    if (b->isVisible() && b->toolTip() == "Add custom command") add = b;
  ASSERT_TRUE(add);
  add->click();
  EXPECT_EQ(addCommandCalls, 1);

  // The fill swatch opens the panel's colour dialog; "OK" fills every member.
  auto* swatch = panel.body()->findChild<QToolButton*>("groupBackgroundSwatch");
  ASSERT_TRUE(swatch);
  swatch->click();
  QPointer<ColourPickerDialog> dialog = panel.findChild<ColourPickerDialog*>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->state().selected(), 0xFF2196F3u);  // blue while no member has a fill
  QTest::mouseClick(dialog->presetSwatch(4), Qt::LeftButton);  // red
  QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
  for (const ComponentPtr& c : page)
    EXPECT_EQ(std::static_pointer_cast<const ButtonComponent>(c)->backgroundColor, 0xFFF44336u) << c->id.toStdString();
}

TEST(GroupCardClosing, ClosingThePanelWritesThePendingEditToThePage) {
  auto group = std::make_shared<ButtonGroup>(
      "g", "G", std::make_shared<QStringList>(QStringList{"a"}), QString(),
      std::make_shared<IndexMappingList>(
          IndexMappingList{std::make_shared<IndexMapping>("input", "index", 0, IndexOperationType::direct)}),
      std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  auto panel = std::make_unique<PropertyPanel>();
  panel->show();
  QList<ButtonGroupPtr> stored;
  PropertyPanelInputs in;
  in.group = group;
  in.pageComponents = {std::make_shared<ButtonComponent>("a", "A", 0, 0, 50, 50)};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  PropertyPanel* raw = panel.get();
  in.onGroupUpdated = [&, raw](const ButtonGroupPtr& g) {
    stored.push_back(g);
    // The page answers every write with new inputs, even now.
    PropertyPanelInputs next = in;
    next.group = g;
    raw->setInputs(next);
  };
  panel->setInputs(in);
  QLineEdit* name = nullptr;
  for (QLineEdit* e : panel->findChildren<QLineEdit*>("Placeholder name (use in template as {{name}})"))
    if (e->isVisible()) name = e;
  ASSERT_TRUE(name);
  name->end(false);
  QTest::keyClicks(name, "2");
  EXPECT_TRUE(stored.isEmpty());
  panel.reset();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0]->indexMappings->at(0)->placeholderName, "input2");
}

bool showsLabelIn(QWidget* root, const QString& text) {
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->isVisibleTo(root) && l->text() == text) return true;
  return false;
}

TEST(GroupCardSections, EachGroupShapeShowsItsOwnSections) {
  struct Case {
    GroupChildType type;
    std::optional<qint64> grid;
    int members;
    bool style, options, alignment;
    const char* applyButton;
  };
  const Case cases[] = {
      {GroupChildType::button, std::nullopt, 2, true, false, true, "Apply row length"},
      {GroupChildType::toggleButton, 2, 2, false, false, true, "Apply grid size"},
      {GroupChildType::dropdown, std::nullopt, 1, false, true, false, "Apply row length"},
      {GroupChildType::dropdownWithLabel, 1, 2, true, true, true, "Apply grid size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    QList<ComponentPtr> page;
    QStringList ids;
    for (int i = 0; i < c.members; ++i) {
      const QString id = QStringLiteral("m%1").arg(i);
      ComponentPtr m;
      switch (c.type) {
        case GroupChildType::button: m = std::make_shared<ButtonComponent>(id, "B", 60.0 * i, 0, 50, 50); break;
        case GroupChildType::toggleButton:
          m = std::make_shared<ToggleButtonComponent>(id, 60.0 * i, 0, 50, 50, QStringList{"A", "B"}, QStringList{"0", "1"},
                                                       QList<std::optional<QString>>{});
          break;
        case GroupChildType::dropdown:
          m = std::make_shared<DropdownComponent>(id, 60.0 * i, 0, 50, 50, QStringList{"x"});
          break;
        case GroupChildType::dropdownWithLabel:
          m = std::make_shared<DropdownWithLabelComponent>(id, 60.0 * i, 0, 50, 50);
          break;
      }
      page.push_back(m);
      ids.push_back(id);
    }
    auto group = std::make_shared<ButtonGroup>("g", "G", std::make_shared<QStringList>(ids), QString(),
                                               std::make_shared<IndexMappingList>(),
                                               std::make_shared<IndexMappingList>(), Protocol::udp, std::nullopt);
    group->childType = c.type;
    group->gridColumns = c.grid;
    PropertyPanel panel;
    panel.resize(300, 800);
    panel.show();
    QStringList resets;
    PropertyPanelInputs in;
    in.group = group;
    in.pageComponents = page;
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    in.onResetGroup = [&](const QString& id) { resets.push_back(id); };
    panel.setInputs(in);
    QWidget* body = panel.body();
    EXPECT_EQ(showsLabelIn(body, "Group Default Style"), c.style);
    EXPECT_EQ(showsLabelIn(body, "Dropdown Options"), c.options);
    EXPECT_EQ(showsLabelIn(body, "Alignment"), c.alignment);
    EXPECT_TRUE(showsLabelIn(body, QStringLiteral("Number of cells: %1").arg(c.members)));
    EXPECT_TRUE(body->findChild<QPushButton*>(QString::fromUtf8(c.applyButton)));
    EXPECT_TRUE(body->findChild<QComboBox*>("UDP Frame"));  // the group's own protocol: no command chosen
    QPushButton* reset = body->findChild<QPushButton*>("Reset Group Layout");
    ASSERT_TRUE(reset);
    reset->click();
    EXPECT_EQ(resets, QStringList{"g"});
    EXPECT_FALSE(panel.findChild<PanelConfirmDialog*>());  // only the page asks
  }
}

TEST(GroupCardSections, MixedFillsShowMixAndTcpGroupsHaveNoUdpFields) {
  auto red = std::make_shared<ButtonComponent>("a", "A", 0, 0, 50, 50);
  red->backgroundColor = 0xFFFF0000;
  auto plain = std::make_shared<ButtonComponent>("b", "B", 60, 0, 50, 50);
  auto group = std::make_shared<ButtonGroup>("g", "G", std::make_shared<QStringList>(QStringList{"a", "b"}), QString(),
                                             std::make_shared<IndexMappingList>(),
                                             std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  PropertyPanel panel;
  panel.resize(300, 800);
  panel.show();
  PropertyPanelInputs in;
  in.group = group;
  in.pageComponents = {red, plain};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  panel.setInputs(in);
  auto* swatch = panel.body()->findChild<QWidget*>("groupBackgroundSwatch");
  ASSERT_TRUE(swatch);
  EXPECT_EQ(swatch->accessibleName(), "Mix");
  EXPECT_FALSE(panel.body()->findChild<QComboBox*>("UDP Frame"));
}

}  // namespace
}  // namespace group_editor_widget_test
}  // namespace brelo::kx7
