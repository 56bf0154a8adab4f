#include "feature/devices/kx7/editor/property_panel/custom_value_mapping_helpers.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"

namespace brelo::kx7 {
namespace custom_value_mappings_test {

namespace {

namespace cvm = custom_value_mapping_helpers;

TEST(MappingNames, FirstRuleThatAppliesGivesTheError) {
  const Json map{{"level", "1"}, {"zone", "2"}};
  struct Case {
    const char* text;
    bool allowRuntime;
    const char* error;  // nullptr: accepted
  } cases[] = {{"  ", true, "Name is required"},
               {" level ", true, nullptr},
               {"9lives", true, "Use letters, numbers, underscore; start with a letter or _"},
               {"a-b", true, "Use letters, numbers, underscore; start with a letter or _"},
               {"selectedValue", false, "That name is reserved (filled live by dropdowns/sliders)"},
               {"selectedValue", true, nullptr},
               {"zone", true, "That name is already in use"},
               {"_room2", false, nullptr}};
  for (const auto& c : cases) {
    const auto error = cvm::customValuePlaceholderNameError(c.text, c.allowRuntime, "level", map);
    if (c.error)
      EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    else
      EXPECT_FALSE(error.has_value()) << c.text;
  }
  EXPECT_EQ(cvm::nextCustomValueMappingKey(Json{{"value1", ""}, {"value3", ""}}), "value2");
  const auto renamed = cvm::renameCustomValueMappingKey(map, "level", " gain ", true);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->dump(), R"({"zone":"2","gain":"1"})");  // moved to the end
  EXPECT_FALSE(cvm::renameCustomValueMappingKey(map, "level", "zone", true));
}

TEST(MappingRewrite, ReplacesOnlyExactPlaceholders) {
  EXPECT_EQ(cvm::rewriteCustomValuePlaceholderInText("SET {{a}} {{ a }} {{ab}}", "a", "b"), "SET {{b}} {{ a }} {{ab}}");
}

TEST(MappingRewrite, APayloadKeepsEveryByteButThePlaceholders) {
  // FE, a backslash before "n" and a backslash pair stay bytes; only
  // "{{lvl}}" changes, in the bytes and in the text.
  const QString before = "FE 5C 6E 7B 7B 6C 76 6C 7D 7D 5C 5C 0D";
  const QString after = "FE 5C 6E 7B 7B 67 61 69 6E 7D 7D 5C 5C 0D";
  struct Case {
    const char* what;
    const char* format;
    bool storedText;
  } cases[] = {{"hex command", "hex", true}, {"bytes without text", "string", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto command = LayoutCommand::fromJson(Json{{"id", "bin"}, {"name", "bin"}, {"type", "custom"},
                                                {"protocol", "tcp"}, {"payloadFormat", c.format},
                                                {"payload", before.toStdString()}});
    ASSERT_EQ(command->payloadString.has_value(), c.storedText);
    const LayoutCommandPtr out = cvm::rewriteLayoutCommandCustomValuePlaceholder(command, "lvl", "gain");
    ASSERT_NE(out, command);
    EXPECT_EQ(out->payload, after);
    ASSERT_TRUE(out->payloadString);
    EXPECT_EQ(*out->payloadString, LayoutCommand::hexToString(after));
    EXPECT_EQ(cvm::rewriteLayoutCommandCustomValuePlaceholder(command, "other", "x"), command);
  }
  // Typed text keeps a backslash pair it stores as two characters.
  auto typed = LayoutCommand::fromJson(Json{{"id", "t"}, {"name", "t"}, {"type", "custom"}, {"protocol", "tcp"},
                                            {"payloadString", "A\\\\n {{lvl}}"}});
  const LayoutCommandPtr out = cvm::rewriteLayoutCommandCustomValuePlaceholder(typed, "lvl", "gain");
  EXPECT_EQ(*out->payloadString, "A\\\\n {{gain}}");
  EXPECT_EQ(out->payload, LayoutCommand::stringToHex(*out->payloadString));
  EXPECT_FALSE(cvm::rewriteHexPayloadPlaceholder("7B 7B 6C ZZ", "l", "x"));
}

class PanelMappings : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    own = command("own", "VOL {{level}}");
    shared = command("shared", "MUTE {{level}}");
    layout->commands->push_back(own);
    layout->commands->push_back(shared);
    button = std::make_shared<ButtonComponent>("b", "B", 0, 0, 10, 10);
    button->commandId = QStringLiteral("own");
    button->overrideCommandId = QStringLiteral("shared");
    button->customValueMappings = JsonValue(Json{{"level", "5"}});
    auto other = std::make_shared<ButtonComponent>("b2", "B2", 0, 0, 10, 10);
    other->commandId = QStringLiteral("shared");
    layout->pages->first()->components = {button, other};
    show(button);
  }
  static LayoutCommandPtr command(const QString& id, const QString& text) {
    return LayoutCommand::fromJson(Json{{"id", id.toStdString()}, {"name", id.toStdString()}, {"type", "custom"}, {"protocol", "tcp"},
                                        {"payloadString", text.toStdString()},
                                        {"payload", LayoutCommand::stringToHex(text).toStdString()}});
  }
  void show(ComponentPtr c) {
    PropertyPanelInputs in;
    in.component = c;
    in.selectedComponents = {c};
    in.selectionCount = 1;
    in.pageComponents = layout->pages->first()->components;
    in.layoutModel = layout;
    in.onComponentUpdated = [this](const ComponentPtr& u) {
      current = std::dynamic_pointer_cast<ButtonComponent>(u);
      show(u);
    };
    state.setInputs(in);
  }
  std::shared_ptr<LayoutModel> layout;
  LayoutCommandPtr own, shared;
  std::shared_ptr<ButtonComponent> button, current;
  PropertyPanelState state;
};

TEST_F(PanelMappings, AddSetAndRemoveGoThroughTheButtonsUpdate) {
  state.addCustomValueMapping();
  EXPECT_EQ(current->customValueMappings.get().dump(), R"({"level":"5","value1":""})");
  state.setCustomValueMapping("value1", " x ");
  EXPECT_EQ(current->customValueMappings.get()["value1"], " x ");
  EXPECT_EQ(state.ensureMappingFields(), QStringList({"level", "value1"}));
  state.removeCustomValueMapping("level");
  EXPECT_EQ(current->customValueMappings.get().dump(), R"({"value1":" x "})");
  EXPECT_EQ(state.controller("customValue_level"), nullptr);
}

TEST_F(PanelMappings, RenameRewritesOnlyTheCommandThisControlAloneUses) {
  state.ensureMappingFields();
  state.controller("customValue_name_level")->edit("gain");
  const auto message = state.commitCustomValueRename("level");
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->startsWith("Placeholder renamed on this control only."));
  EXPECT_EQ(current->customValueMappings.get().dump(), R"({"gain":"5"})");
  EXPECT_EQ(*layout->commands->at(0)->payloadString, "VOL {{gain}}");
  EXPECT_EQ(layout->commands->at(0)->payload, LayoutCommand::stringToHex("VOL {{gain}}"));
  EXPECT_EQ(*layout->commands->at(1)->payloadString, "MUTE {{level}}");  // shared with b2
  EXPECT_NE(state.controller("customValue_gain"), nullptr);  // the fields moved
  EXPECT_EQ(state.fieldText("customValue_name_gain"), "gain");
}

TEST_F(PanelMappings, ARefusedNameIsPutBack) {
  auto slider = std::make_shared<SliderComponent>("s", 0, 0, 10, 10);
  slider->customValueMappings = JsonValue(Json{{"a", "1"}});
  PropertyPanelInputs in;
  in.component = slider;
  in.selectedComponents = {slider};
  in.selectionCount = 1;
  in.pageComponents = {slider};
  state.setInputs(in);
  state.ensureMappingFields();
  state.controller("slider_custom_name_a")->edit("selectedValue");
  EXPECT_EQ(state.commitCustomValueRename("a"), "That name is reserved (filled live by dropdowns/sliders)");
  EXPECT_EQ(state.fieldText("slider_custom_name_a"), "a");
}

}  // namespace
}  // namespace custom_value_mappings_test
}  // namespace brelo::kx7
