// The settings page's rows and its network-interface selector, offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include "../kx709_fixture.h"
#include "feature/devices/kx709/ui/settings_page.h"
#include "widgets/discovery_bind_nic_selector.h"
#include "widgets/field_frame.h"

using namespace kx709_test;
using namespace brelo::kx709;
using brelo::DiscoveryBindNicSelector;
using brelo::test::run;
using brelo::test::waitUntil;

namespace settings_page_test {

namespace {

QList<brelo::PlatformIpv4Interface> twoNics() {
  return {{QStringLiteral("eth0"), {QStringLiteral("192.168.0.10")}}, {QStringLiteral("wlan0"), {QStringLiteral("10.0.0.5")}}};
}

}  // namespace

TEST(Kx709SettingsPageUi, PollingRowsFollowTheSwitchAndTheChosenProtocolIsFilled) {
  FakeNics nics(twoNics());
  OfflineDevice o;
  SettingsPage page(o.device);
  page.resize(640, 560);
  page.show();
  EXPECT_EQ(page.title(), "Lobby AV Settings");
  EXPECT_TRUE(page.pollingRows()->isHidden());
  page.pollingSwitch()->click();
  EXPECT_FALSE(page.pollingRows()->isHidden());
  EXPECT_EQ(page.intervalLabel()->text(), "5 seconds");
  page.intervalSlider()->setValue(10);
  EXPECT_EQ(page.intervalLabel()->text(), "60 seconds");
  EXPECT_EQ(o.device->settings()["scanParams"]["pollingInterval"], 60);
  EXPECT_TRUE(page.modeButton(1)->isChecked());
  page.modeButton(0)->click();
  EXPECT_TRUE(page.modeButton(0)->isChecked());
  EXPECT_FALSE(page.modeButton(1)->isChecked());
  EXPECT_EQ(o.device->settings()["networkControlMode"], "tcp");
  EXPECT_EQ(page.rebootTargets()->itemText(0), "All Devices");
  run(o.device->closeTcpReplyServer());
}

TEST(Kx709SettingsPageUi, InterfaceSelectorShowsTheHostsAddressAndReportsChoices) {
  FakeNics nics(twoNics());
  QList<std::optional<QString>> changes;
  DiscoveryBindNicSelector selector(true, QStringLiteral(" 10.0.0.5 "), false,
                                    [&](std::optional<QString> a) { changes << a; });
  ASSERT_TRUE(waitUntil([&] { return !selector.loading(); }, 2s));
  // A dense outlined field labelled on its outline, the drop-down inside it.
  auto* field = selector.findChild<brelo::FieldFrame*>();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->fieldStyle(), brelo::theme::FieldStyle::outlinedDense);
  EXPECT_EQ(field->label(), "Network interface");
  EXPECT_TRUE(field->isAncestorOf(selector.combo()));
  QComboBox* combo = selector.combo();
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "Automatic");
  QStringList labels = {combo->itemText(1), combo->itemText(2)};
  EXPECT_TRUE(labels.contains("192.168.0.10 (eth0)"));
  EXPECT_TRUE(labels.contains("10.0.0.5 (wlan0)"));
  EXPECT_EQ(selector.selected(), "10.0.0.5");
  EXPECT_EQ(combo->currentData().toString(), "10.0.0.5");

  // An address no interface has shows "Automatic" and reports nothing.
  selector.setValue(QStringLiteral("10.9.9.9"));
  EXPECT_EQ(selector.selected(), "__auto__");
  EXPECT_TRUE(changes.isEmpty());

  run(selector.choose(QStringLiteral("192.168.0.10")));
  run(selector.choose(QStringLiteral("__auto__")));
  EXPECT_EQ(changes, (QList<std::optional<QString>>{QStringLiteral("192.168.0.10"), std::nullopt}));

  DiscoveryBindNicSelector locked(false, QStringLiteral("10.0.0.5"), false, [&](std::optional<QString> a) { changes << a; });
  ASSERT_TRUE(waitUntil([&] { return !locked.loading(); }, 2s));
  EXPECT_FALSE(locked.combo()->isEnabled());
  run(locked.choose(QStringLiteral("__auto__")));
  EXPECT_EQ(locked.selected(), "10.0.0.5");
  EXPECT_EQ(changes.size(), 2);
}

}  // namespace settings_page_test
