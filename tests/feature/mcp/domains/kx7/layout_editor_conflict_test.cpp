// An MCP client adds a component to a layout that the device page holds
// with unsaved edits: the editor's save asks before writing over it.
#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/pages/main_page_controller.h"
#include "feature/devices/kx7/ui/main_page/main_page_fixture.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_editor_conflict_test {

namespace {

using kx7::LayoutConflictChoice;

Json oneButton(const char* id) {
  return {{"type", "button"}, {"id", id}, {"x", 10}, {"y", 10}, {"width", 100}, {"height", 40}, {"text", "Go"}};
}

QStringList componentIdsIn(const Json& layout) {
  QStringList ids;
  for (const Json& c : layout["pages"][0]["components"]) ids << QString::fromStdString(c.value("id", std::string()));
  return ids;
}

class EditorBesideMcp : public Kx7ToolsTest {};

TEST_F(EditorBesideMcp, TheEditorsSaveAsksBeforeWritingOverAComponentAToolAdded) {
  for (const LayoutConflictChoice answer : {LayoutConflictChoice::keepEditing, LayoutConflictChoice::writeOver}) {
    const bool writeOver = answer == LayoutConflictChoice::writeOver;
    SCOPED_TRACE(writeOver ? "write over" : "keep editing");
    putLayout(7, kx7TestLayout(Json::array({oneButton("mine")})));
    kx7::main_page_test::FakeView view;
    view.conflictAnswer = answer;
    auto page = std::make_unique<kx7::MainPageController>(view, nullptr);
    DeviceRouteArgs args;
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == 7) args.deviceItem = d;
    page->start(args);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    page->ensureEditSession();
    page->layout()->name = QStringLiteral("Edited");
    page->markLayoutDirty();

    const Kx7Call added = call(QStringLiteral("kx7_add_component"),
                               {{"device_id", "7"}, {"page_id", "p1"}, {"component", oneButton("from_mcp")}});
    ASSERT_FALSE(added.isError || added.rpcError) << added.text.toStdString();
    ASSERT_EQ(componentIdsIn(storedLayout()), (QStringList{"mine", "from_mcp"}));
    // The tool's write does not replace the unsaved edits.
    EXPECT_EQ(page->layout()->name, QStringLiteral("Edited"));

    EXPECT_EQ(run(page->edit().persistLayout(true)), writeOver);
    // The tool binds the button to a variable of its own.
    const QString question = QStringLiteral("conflict:") +
                             QString::fromUtf8(kx7::layout_edit_texts::kConflictMessagePrefix) +
                             QStringLiteral("1 component added, 1 variable added") +
                             QString::fromUtf8(kx7::layout_edit_texts::kConflictMessageSuffix);
    EXPECT_EQ(view.asked.join(QLatin1Char('\n')).toStdString(), question.toStdString());
    const Json stored = storedLayout();
    EXPECT_EQ(stored["name"], writeOver ? "Edited" : "Test layout");
    EXPECT_EQ(componentIdsIn(stored), writeOver ? QStringList{"mine"} : (QStringList{"mine", "from_mcp"}));
    EXPECT_EQ(page->edit().isDirty(), !writeOver);
    EXPECT_EQ(view.messages.contains(QString::fromUtf8(kx7::layout_edit_texts::kLayoutSaved)), writeOver);
    page.reset();
    run(LayoutStorage::flushAll());
  }
}

}  // namespace

}  // namespace layout_editor_conflict_test
}  // namespace brelo::test
