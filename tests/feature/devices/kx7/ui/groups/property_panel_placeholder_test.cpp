#include "feature/devices/kx7/ui/property_panel_placeholder.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "feature/devices/kx7/models/components/button_component.h"

namespace brelo::kx7 {
namespace property_panel_placeholder_test {

namespace {

class PropertyPanelPlaceholderTest : public ::testing::Test {
 protected:
  PropertyPanelPlaceholderTest()
      : page(std::make_shared<OperationPage>(QStringLiteral("p1"), QStringLiteral("One"))),
        layout(std::make_unique<LayoutModel>(QStringLiteral("1"), std::nullopt, 1920, 1080,
                                             makeRecordList<OperationPage>({page}), false)) {
    for (const char* id : {"a", "b"}) page->components.append(std::make_shared<ButtonComponent>(id, id, 0, 0, 90, 40));
    layout->addGroup(std::make_shared<ButtonGroup>("g", "Inputs", std::make_shared<QStringList>(QStringList{"a", "b"}),
                                                   QString(), std::make_shared<IndexMappingList>(),
                                                   std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt));
  }

  PropertyPanelPlaceholder::Callbacks record() {
    PropertyPanelPlaceholder::Callbacks c;
    c.resetGroup = [this](const QString& id) { calls << "reset " + id; };
    c.ungroup = [this](const QString& id) { calls << "ungroup " + id; };
    c.deleteGroup = [this](const QString& id) { calls << "deleteGroup " + id; };
    c.deleteComponent = [this](const QString& id) { calls << "deleteComponent " + id; };
    c.newCommand = [this] { calls << "newCommand"; };
    return c;
  }

  OperationPagePtr page;
  std::unique_ptr<LayoutModel> layout;
  QStringList calls;
};

TEST_F(PropertyPanelPlaceholderTest, WholeGroupOffersTheGroupOperations) {
  PropertyPanelPlaceholder panel(computePropertyPanelValues(*layout, *page, {{"a", "b"}, QStringLiteral("g"), {}}),
                                 record());
  panel.resize(300, 420);
  panel.show();
  EXPECT_EQ(panel.title(), "Group Properties");
  EXPECT_FALSE(panel.deleteComponentButton()->isVisible());
  panel.resetGroupButton()->click();
  panel.ungroupButton()->click();
  panel.deleteGroupButton()->click();
  panel.newCommandButton()->click();
  EXPECT_EQ(calls, (QStringList{"reset g", "ungroup g", "deleteGroup g", "newCommand"}));
  panel.grab().save(QStringLiteral("/tmp/kxgroups_panel_group.png"));
}

TEST_F(PropertyPanelPlaceholderTest, SingleComponentOffersItsDeletion) {
  PropertyPanelPlaceholder panel(computePropertyPanelValues(*layout, *page, {{"b"}, {}, {}}), record());
  panel.resize(300, 420);
  panel.show();
  EXPECT_EQ(panel.title(), "Properties");
  EXPECT_FALSE(panel.resetGroupButton()->isVisible());
  panel.deleteComponentButton()->click();
  EXPECT_EQ(calls, QStringList{"deleteComponent b"});
  panel.grab().save(QStringLiteral("/tmp/kxgroups_panel_single.png"));
}

}  // namespace
}  // namespace property_panel_placeholder_test
}  // namespace brelo::kx7
