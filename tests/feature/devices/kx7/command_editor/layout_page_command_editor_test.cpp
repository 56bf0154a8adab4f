// The layout page opens the command editor for a control's command and for a
// new command; what the editor saves lands in the layout's command list.
#include <algorithm>

#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx7/ui/custom_command_page.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "widgets/shell/navigator.h"
#include "command_form_test_support.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_page_command_editor_test {

namespace {

using cmdform_test::Field;

class LayoutPageCommandEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(Json::parse(R"({"version":"1.0.0",
      "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","payloadString":"POWER ON",
                   "target":"192.0.2.7","folderId":"f1"}],
      "pages":[{"id":"p1","name":"Main","components":[
        {"type":"button","id":"b","text":"Power","x":40,"y":40,"width":160,"height":60,"commandId":"pwr"}]}]})")).release());
    device->item.ipaddr = QStringLiteral("192.0.2.1");
    nav.setRoutes({{QStringLiteral("/"), [this] {
                      auto* root = new Page;
                      auto* box = new QVBoxLayout(root);
                      LayoutPageArgs a;
                      a.device = device;
                      a.pageId = QStringLiteral("p1");
                      a.globalEditController = &edit;
                      a.layout = layout;
                      a.onMarkLayoutDirty = [this] { ++dirty; };
                      a.onRebuildScheduledMacros = [](bool) {};
                      LayoutPageController::Options o;
                      o.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
                      page = new LayoutPage(a, o);
                      box->addWidget(page);
                      return root;
                    }}});
    nav.resize(1100, 800);
    nav.show();
    startDetached(nav.pushNamed(QStringLiteral("/"), {}), QStringLiteral("root"));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1 && page; }));
  }

  CustomCommandPage* editorOnTop() {
    CustomCommandPage* editor = nullptr;
    brelo::test::waitUntil([&] { return (editor = qobject_cast<CustomCommandPage*>(nav.currentPage())) != nullptr; });
    return editor;
  }

  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::shared_ptr<LayoutModel> layout;
  GlobalEditModeController edit;
  Navigator nav;
  QPointer<LayoutPage> page;
  int dirty = 0;
};

TEST_F(LayoutPageCommandEditorTest, SavedCommandsReplaceOrAppend) {
  const LayoutCommandPtr original = layout->commands->first();
  page->openCommandEditor(original);
  CustomCommandPage* editor = editorOnTop();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), QStringLiteral("Edit Command"));
  editor->form().setText(Field::name, QStringLiteral("Power on"));
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
  ASSERT_EQ(layout->commands->size(), 1);
  EXPECT_NE(layout->commands->first(), original);
  EXPECT_EQ(layout->commands->first()->name, QStringLiteral("Power on"));
  EXPECT_EQ(layout->commands->first()->folderId, QStringLiteral("f1"));
  EXPECT_EQ(original->name, QStringLiteral("Power"));  // the editor hands over a new object
  EXPECT_EQ(dirty, 1);

  page->openCommandEditor(nullptr);
  editor = editorOnTop();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), QStringLiteral("New Command"));
  editor->form().setText(Field::name, QStringLiteral("Input 2"));
  editor->form().setText(Field::target, QStringLiteral("192.0.2.8"));
  editor->form().setText(Field::payload, QStringLiteral("IN2"));
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
  ASSERT_EQ(layout->commands->size(), 2);
  EXPECT_EQ(layout->commands->at(1)->name, QStringLiteral("Input 2"));
  // A new command gets its place in the command order; an edited one keeps its place.
  EXPECT_EQ(*layout->commandOrder, QStringList{QStringLiteral("c:") + layout->commands->at(1)->id});
  EXPECT_EQ(dirty, 2);

  // Cancel hands nothing back.
  page->openCommandEditor(layout->commands->at(1));
  editor = editorOnTop();
  ASSERT_TRUE(editor);
  editor->form().setText(Field::name, QStringLiteral("Dropped"));
  QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
  EXPECT_EQ(layout->commands->at(1)->name, QStringLiteral("Input 2"));
  // A new command gets its place in the command order; an edited one keeps its place.
  EXPECT_EQ(*layout->commandOrder, QStringList{QStringLiteral("c:") + layout->commands->at(1)->id});
  EXPECT_EQ(dirty, 2);
}

// The texts of the selected control's Command list, once it is shown.
QStringList commandChoices(LayoutPage* page) {
  QStringList out;
  PropertyPanel* panel = page ? page->propertyPanel() : nullptr;
  QComboBox* command = panel ? panel->findChild<QComboBox*>(QStringLiteral("Command")) : nullptr;
  if (!command) return out;
  for (int i = 0; i < command->count(); ++i) out << command->itemText(i);
  return out;
}

bool offers(LayoutPage* page, const QString& name) {
  const QStringList choices = commandChoices(page);
  return std::any_of(choices.begin(), choices.end(), [&](const QString& c) { return c.contains(name); });
}

// Commands made with the panel's "+" are offered in the Command list of the
// control still selected, each from the rebuild after its save on.
TEST_F(LayoutPageCommandEditorTest, EachNewCommandIsOfferedInThePanelAfterItsSave) {
  edit.enterEditMode();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page && page->canvas(); }));
  page->controller().editController().selectOnlyComponent(QStringLiteral("b"));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return offers(page, QStringLiteral("Power")); }));
  for (const QString& name : {QStringLiteral("Input 2"), QStringLiteral("Input 3")}) {
    SCOPED_TRACE(name.toStdString());
    page->openCommandEditor(nullptr);
    CustomCommandPage* editor = editorOnTop();
    ASSERT_TRUE(editor);
    editor->form().setText(Field::name, name);
    editor->form().setText(Field::target, QStringLiteral("192.0.2.8"));
    editor->form().setText(Field::payload, QStringLiteral("IN"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(brelo::test::waitUntil([&] { return nav.depth() == 1; }));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return offers(page, name); }))
        << commandChoices(page).join(QStringLiteral(", ")).toStdString();
  }
  EXPECT_TRUE(offers(page, QStringLiteral("Input 2")));
}

}  // namespace
}  // namespace layout_page_command_editor_test
}  // namespace brelo::kx7
