#include "feature/tools/ui/tools_hub_page.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/icon_names.h"

namespace brelo::tools {
namespace tools_hub_page_test {

namespace {

TEST(ToolsHubPageTest, ListsBothToolsAndOpensTheChosenOne) {
  brelo::test::FakeAppShell shell;
  ToolsHubPage page;
  page.resize(600, 500);
  page.show();
  EXPECT_EQ(page.title(), QStringLiteral("Tools"));
  QStringList labels;
  for (const QLabel* l : page.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("Installer utilities")));
  EXPECT_TRUE(labels.contains(QStringLiteral("Field workflows that work across devices")));
  ASSERT_EQ(page.cards().size(), 2);
  EXPECT_EQ(page.cards()[0]->entry().title, QStringLiteral("AV Bulk Provisioning"));
  EXPECT_EQ(page.cards()[1]->entry().title, QStringLiteral("Network IP Scanner"));
  EXPECT_EQ(page.cards()[1]->entry().subtitle, QStringLiteral("Find devices on your subnet and import them into the device list"));
  // The provisioning card shows an HDMI input, the scanner card a radar.
  EXPECT_EQ(page.cards()[0]->entry().glyph, kIconSettingsInputHdmi);
  EXPECT_EQ(page.cards()[1]->entry().glyph, kIconRadar);
  QTest::mouseClick(page.cards()[1], Qt::LeftButton);
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(normalizedRouteName(shell.pushes[0].name), QStringLiteral("/tools/network-scanner"));
  QTest::mouseClick(page.cards()[0], Qt::LeftButton);
  ASSERT_EQ(shell.pushes.size(), 2);
  EXPECT_EQ(normalizedRouteName(shell.pushes[1].name), QStringLiteral("/tools/av-bulk-provision"));
  EXPECT_TRUE(shell.pushes[1].args.extra.isEmpty());
}

}  // namespace
}  // namespace tools_hub_page_test
}  // namespace brelo::tools
