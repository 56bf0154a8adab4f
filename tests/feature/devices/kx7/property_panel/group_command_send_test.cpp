// Group edits made in the panel reach a device: the group's command,
// resolved for one member with the edited index mapping, goes to a TCP
// device on loopback.
#include <gtest/gtest.h>

#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/components/button_press.h"
#include "feature/devices/kx7/editor/property_panel/group_custom_value_mappings.h"
#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/group_settings.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace group_command_send_test {

namespace {

using List = GroupIndexMappings::List;

TEST(GroupCommandSend, AnEditedMappingAndChosenCommandReachTheDevice) {
  CommandExecutor::resetForTests();
  test::TcpLineFake device(test::TcpLineFake::Mode::FixedReply);
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));

  LayoutCommand::CustomArgs a;
  a.id = "sw";
  a.name = "Switch";
  a.protocol = Protocol::tcp;
  a.payloadString = "IN {{input}}";
  a.payload = "IN {{input}}";
  a.target = "127.0.0.1";
  a.port = device.port();
  a.connectionStrategy = ConnectionStrategy::tcpOneshot;
  a.appendCrlf = false;
  const LayoutCommandPtr command = LayoutCommand::custom(a);

  QList<ComponentPtr> page;
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_shared<ButtonComponent>(QStringLiteral("b%1").arg(i), "B", 60.0 * i, 0, 50, 50);
    b->groupIndexValues = GroupIndexValues{{"index", i}};
    page.push_back(b);
  }
  ButtonGroupPtr group = std::make_shared<ButtonGroup>(
      "g", "Inputs", std::make_shared<QStringList>(QStringList{"b0", "b1", "b2"}), QString(),
      std::make_shared<IndexMappingList>(
          IndexMappingList{std::make_shared<IndexMapping>("n", "index", 0, IndexOperationType::direct)}),
      std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);

  PropertyPanelState state;
  PropertyPanelInputs in;
  in.pageComponents = page;
  in.commands = {command};
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  in.onGroupUpdated = [&](const ButtonGroupPtr& g) {
    group = g;
    in.group = g;
    state.setInputs(in);
  };
  in.group = group;
  state.setInputs(in);

  // The user picks the command, renames the placeholder and numbers from 10.
  ASSERT_TRUE(GroupSettingsForm(state).chooseCommand(group, QString("sw")));
  GroupIndexMappings& mappings = state.groupIndexMappings();
  mappings.ensureFields(*group, List::command, 0);
  state.controller("im_g_0_placeholder")->edit("input");
  mappings.textEdited(*group, List::command, 0);
  mappings.chooseSource(*group, List::command, 0, IndexOperationType::offset);
  state.controller("im_g_0_offset")->edit("10");
  mappings.textEdited(*group, List::command, 0);
  ASSERT_TRUE(state.saveGroupEdits());
  ASSERT_EQ(group->commandTemplate, "IN {{input}}");

  // A press of the third member sends the command for index 2.
  auto member = std::dynamic_pointer_cast<const ButtonComponent>(page[2]);
  LayoutButtonInputs press;
  press.component = member;
  press.command = command;
  press.group = group;
  press.deviceIp = "127.0.0.1";
  press.componentIndexValues = computeGroupComponentIndexValues(member->id, *group, &*member->groupIndexValues);
  const bool sent = brelo::test::run(ButtonPress(press).press());
  EXPECT_TRUE(sent);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return device.received().startsWith("IN 12"); })) << device.received().constData();
  CommandExecutor::resetForTests();
}

// A mapping added, renamed and given a value in the group card, and one set
// on a member of its own, fill the shared command that reaches the device.
TEST(GroupCommandSend, CustomValueMappingsFillTheCommandTheDeviceReceives) {
  CommandExecutor::resetForTests();
  test::TcpLineFake device(test::TcpLineFake::Mode::FixedReply);
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));

  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  LayoutCommand::CustomArgs a;
  a.id = "vol";
  a.name = "Volume";
  a.protocol = Protocol::tcp;
  a.payloadString = "Z{{value1}} V{{level}} N{{n}}";
  a.payload = LayoutCommand::stringToHex(*a.payloadString);
  a.target = "127.0.0.1";
  a.port = device.port();
  a.connectionStrategy = ConnectionStrategy::tcpOneshot;
  a.appendCrlf = false;
  layout->commands->push_back(LayoutCommand::custom(a));

  QList<ComponentPtr> page;
  for (int i = 0; i < 2; ++i) {
    auto b = std::make_shared<ButtonComponent>(QStringLiteral("b%1").arg(i), "B", 60.0 * i, 0, 50, 50);
    b->groupIndexValues = GroupIndexValues{{"index", i}};
    b->commandId = QStringLiteral("vol");
    page.push_back(b);
  }
  layout->pages->first()->components = page;
  ButtonGroupPtr group = std::make_shared<ButtonGroup>(
      "g", "Zones", std::make_shared<QStringList>(QStringList{"b0", "b1"}), "Z{{value1}} V{{level}} N{{n}}",
      std::make_shared<IndexMappingList>(
          IndexMappingList{std::make_shared<IndexMapping>("n", "index", 0, IndexOperationType::direct)}),
      std::make_shared<IndexMappingList>(), Protocol::tcp, QStringLiteral("vol"));

  PropertyPanelState state;
  PropertyPanelInputs in;
  in.pageComponents = page;
  in.commands = *layout->commands;
  in.layoutModel = layout;
  in.onGroupUpdated = [&](const ButtonGroupPtr& g) {
    group = g;
    in.group = g;
    state.setInputs(in);
  };
  in.group = group;
  state.setInputs(in);

  // The group gets "value1", renamed to "zone" (the command only this group
  // uses follows the rename), and the value 3.
  GroupCustomValueMappingsForm form(state);
  form.add();
  form.ensureFields();
  state.controller(GroupCustomValueMappingsForm::nameKey("g", "value1"))->edit("zone");
  EXPECT_FALSE(form.commitRename("value1"));
  form.ensureFields();
  form.setValue("zone", "3");
  form.add();
  form.ensureFields();
  state.controller(GroupCustomValueMappingsForm::nameKey("g", "value1"))->edit("level");
  EXPECT_FALSE(form.commitRename("value1"));
  form.setValue("level", "-20");
  ASSERT_EQ(group->commandTemplate, "Z{{zone}} V{{level}} N{{n}}");
  const LayoutCommandPtr command = layout->commands->at(0);
  ASSERT_EQ(command->payloadString, QString("Z{{zone}} V{{level}} N{{n}}"));

  // The second member pins its own level, which wins over the group's.
  auto member = std::make_shared<ButtonComponent>(*std::dynamic_pointer_cast<const ButtonComponent>(page[1]));
  PropertyPanelInputs own;
  own.component = member;
  own.selectedComponents = {member};
  own.selectionCount = 1;
  own.pageComponents = page;
  own.layoutModel = layout;
  own.onComponentUpdated = [&](const ComponentPtr& c) {
    member = std::make_shared<ButtonComponent>(*std::dynamic_pointer_cast<const ButtonComponent>(c));
    own.component = c;
    state.setInputs(own);
  };
  state.setInputs(own);
  state.addCustomValueMapping();
  state.ensureMappingFields();
  state.controller("customValue_name_value1")->edit("level");
  state.commitCustomValueRename("value1");
  state.setCustomValueMapping("level", "-5");

  struct Press {
    std::shared_ptr<const ButtonComponent> member;
    const char* expected;
  };
  const Press presses[] = {{std::dynamic_pointer_cast<const ButtonComponent>(page[0]), "Z3 V-20 N0"},
                           {member, "Z3 V-5 N1"}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.expected);
    device.clear();
    LayoutButtonInputs press;
    press.component = p.member;
    press.command = command;
    press.group = group;
    press.deviceIp = "127.0.0.1";
    press.componentIndexValues = computeGroupComponentIndexValues(p.member->id, *group, &*p.member->groupIndexValues);
    EXPECT_TRUE(brelo::test::run(ButtonPress(press).press()));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return device.received().startsWith(p.expected); }))
        << device.received().constData();
  }
  CommandExecutor::resetForTests();
}

}  // namespace
}  // namespace group_command_send_test
}  // namespace brelo::kx7
