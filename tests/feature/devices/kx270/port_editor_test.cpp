// The KX-270 port table editor's timed configuration save against loopback
// switches: the bar of a save the switches refused, and of one that raised.
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/goform_switch_fake.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/port_editor.h"
#include "feature/devices/kx270/read_switches.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::kx270 {
namespace port_editor_test {

namespace {

using test::GoformSwitchFake;
using test::run;
using test::waitUntil;
using test_support::readSwitches;


// The driver's writes, with a save that raises when asked to.
class RaisingSave : public Writes {
 public:
  RaisingSave(std::shared_ptr<Device> device, bool raise) : Writes(std::move(device)), m_raise(raise) {}
  QCoro::Task<bool> saveConfiguration() override {
    if (m_raise) throw std::runtime_error("the switch went away");
    QCoro::Task<bool> save = Writes::saveConfiguration();
    co_return co_await std::move(save);
  }

 private:
  bool m_raise;
};

struct Bar {
  QString text;
  int ms = 0;
};

TEST(Kx270PortEditor, TheTimedSaveBarsTellARefusalForThreeSecondsAndAnErrorForTwo) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.40"), 1));
  ASSERT_TRUE(fake.listen());
  fake.unit(0).saveStatus = 500;
  struct Case {
    const char* what;
    bool raise;
    QString text;
    int ms;
  };
  const Case cases[] = {
      {"refused by the switch", false, QStringLiteral("Failed to save configuration for switch 1 (") + fake.address(0) + ")", 3000},
      {"raised", true, QStringLiteral("Error saving configuration: the switch went away"), 2000},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<Device> device = readSwitches(fake);
    multi_switch::PerEditPortEditor editor(std::make_shared<RaisingSave>(device, c.raise),
                                           std::make_unique<Adapter>(*device), nullptr);
    multi_switch::WriteTimings t;
    t.debounce = std::chrono::milliseconds(20);
    t.timedSave = std::chrono::milliseconds(50);
    t.drainPoll = std::chrono::milliseconds(5);
    t.beforeSave = std::chrono::milliseconds(0);
    editor.timings = t;
    PageContext page;
    editor.context = &page;
    std::vector<Bar> bars;
    QObject::connect(&page, &PageContext::messageRequested,
                     [&bars](const QString& text, int ms) { bars.push_back({text, ms}); });
    run(editor.loadPortNamesAndInitialize());
    ASSERT_GT(editor.model().rowCount(), 0) << c.what;
    editor.editAlias(0, QStringLiteral("Podium"));
    ASSERT_TRUE(waitUntil([&] { return !bars.empty(); })) << c.what;
    EXPECT_EQ(bars.back().text, c.text) << c.what;
    EXPECT_EQ(bars.back().ms, c.ms) << c.what;
    EXPECT_TRUE(editor.configurationSaveOwed()) << c.what;
    ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
  }
}

// The save that runs on after the editor page has closed tells its failure
// in the window's bar (the page's own bar has gone with the page).
TEST(Kx270PortEditor, ASaveThatFailsAfterThePageClosedIsToldInTheWindowsBar) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.41"), 1));
  ASSERT_TRUE(fake.listen());
  fake.unit(0).saveStatus = 500;
  struct Case {
    const char* what;
    bool raise;
    QString text;
  };
  const Case cases[] = {
      {"refused by the switch", false, QStringLiteral("Failed to save configuration for switch 1 (") + fake.address(0) + ")"},
      {"raised", true, QStringLiteral("Error saving configuration: the switch went away")},
  };
  for (const Case& c : cases) {
    test::FakeAppShell shell;
    const std::shared_ptr<Device> device = readSwitches(fake);
    std::function<QCoro::Task<void>()> rest;
    {
      multi_switch::PerEditPortEditor editor(std::make_shared<RaisingSave>(device, c.raise),
                                             std::make_unique<Adapter>(*device), nullptr);
      multi_switch::WriteTimings t;
      t.debounce = std::chrono::milliseconds(20);
      t.timedSave = std::chrono::seconds(30);
      t.drainPoll = std::chrono::milliseconds(5);
      t.beforeSave = std::chrono::milliseconds(0);
      editor.timings = t;
      PageContext page;
      editor.context = &page;
      run(editor.loadPortNamesAndInitialize());
      ASSERT_GT(editor.model().rowCount(), 0) << c.what;
      editor.editAlias(0, QStringLiteral("Podium"));
      ASSERT_TRUE(waitUntil([&] { return editor.configurationSaveOwed(); })) << c.what;
      rest = run(editor.leaveAndFinish());
    }
    ASSERT_TRUE(rest) << c.what;
    EXPECT_TRUE(shell.bars.isEmpty()) << c.what;
    run(rest());
    ASSERT_EQ(shell.bars.size(), 1) << c.what;
    EXPECT_EQ(shell.bars.first().text, c.text) << c.what;
    EXPECT_EQ(shell.bars.first().durationMs, 3000) << c.what;
    ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
  }
}

}  // namespace

}  // namespace port_editor_test
}  // namespace brelo::kx270
