// The KX-655 switch list editor's rows and save, on a driver without network.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/switch_list_editor.h"

using namespace brelo;
using namespace brelo::kx655;

namespace switch_list_editor_test {

namespace kx655_switch_list_test {

Device& withSwitches(Device& device, std::initializer_list<int> ids) {
  Json list = Json::array();
  for (int id : ids) {
    list.push_back(switchEntry(id, QStringLiteral("127.0.66.%1").arg(id), QStringLiteral("S%1").arg(id), 24));
    device.settings()[std::to_string(id)] = Json::object();
  }
  device.settings()["options"]["switches"] = list;
  device.settings()["17x"] = "kept";
  return device;
}

}  // namespace kx655_switch_list_test
using namespace kx655_switch_list_test;

TEST(Kx655SwitchList, RowsByIdAndAddedRows) {
  Device device;
  withSwitches(device, {3, 1, 2});
  SwitchListEditor editor(device);
  editor.load();
  ASSERT_EQ(editor.rows.size(), 3);
  EXPECT_EQ(editor.rows[0].storedId, 1);
  EXPECT_EQ(editor.rows[2].address, "127.0.66.3");
  editor.add();
  EXPECT_EQ(editor.rows[3].id, "4");
  EXPECT_EQ(editor.rows[3].model, "KX-655");
  EXPECT_TRUE(editor.rows[3].address.isEmpty());

  Device gap;
  withSwitches(gap, {1, 3});
  SwitchListEditor second(gap);
  second.load();
  second.add();
  EXPECT_EQ(second.rows[2].id, "3");  // may repeat an id: the save catches it
}

TEST(Kx655SwitchList, SaveWritesTheListAndDropsOldRecords) {
  Device device;
  withSwitches(device, {1, 2});
  SwitchListEditor editor(device);
  editor.load();
  editor.rows[1].id = "5";
  editor.rows[1].alias = "  Rack B ";
  editor.rows[1].address = " 127.0.66.9 ";
  const int before = device.refresh.value();
  ASSERT_EQ(editor.save(), SwitchListEditor::SaveOutcome::saved);
  const Json& options = device.settings()["options"];
  EXPECT_EQ(options["switchCount"], 2);
  EXPECT_EQ(options["switches"][1], switchEntry(5, "127.0.66.9", "Rack B", 24));
  EXPECT_FALSE(device.settings().contains("2"));
  EXPECT_TRUE(device.settings().contains("1"));
  EXPECT_TRUE(device.settings().contains("streams"));
  EXPECT_EQ(device.settings()["17x"], "kept");
  EXPECT_EQ(device.refresh.value(), before + 1);
}

TEST(Kx655SwitchList, RefusedSavesChangeNothing) {
  struct Row {
    const char* name;
    std::function<void(SwitchListEditor&)> edit;
    SwitchListEditor::SaveOutcome outcome;
  };
  const std::vector<Row> rows = {
      {"blank address", [](SwitchListEditor& e) { e.rows[0].address = "   "; }, SwitchListEditor::SaveOutcome::emptyAddress},
      {"duplicate id", [](SwitchListEditor& e) { e.rows[1].id = "1"; }, SwitchListEditor::SaveOutcome::validationErrors},
      {"added row repeating an id",
       [](SwitchListEditor& e) {
         e.rows.removeAt(0);
         e.add();  // id 2, as the remaining row
         e.rows.back().address = "127.0.66.8";
       },
       SwitchListEditor::SaveOutcome::validationErrors},
      {"empty id", [](SwitchListEditor& e) { e.rows[1].id = ""; }, SwitchListEditor::SaveOutcome::badId},
      {"id too long", [](SwitchListEditor& e) { e.rows[1].id = "99999999999999999999"; }, SwitchListEditor::SaveOutcome::badId},
  };
  for (const Row& row : rows) {
    Device device;
    withSwitches(device, {1, 2});
    const Json before = device.settings();
    SwitchListEditor editor(device);
    editor.load();
    row.edit(editor);
    EXPECT_EQ(editor.save(), row.outcome) << row.name;
    EXPECT_EQ(device.settings(), before) << row.name;
    EXPECT_EQ(device.refresh.value(), 0) << row.name;
  }
}

}  // namespace switch_list_editor_test
