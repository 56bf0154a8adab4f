// The KX-270 port table editor's timed configuration save against loopback
// switches: the bar of a save the switches refused, and of one that raised.
#include <functional>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/debug_log.h"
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

// The driver's writes with a save the switches refuse without saying why,
// and a settings parse that raises while `parseFails` is set.
class SilentRefusal : public Writes {
 public:
  using Writes::Writes;
  QCoro::Task<bool> saveConfiguration() override {
    std::shared_ptr<Device> device = std::static_pointer_cast<Device>(driver());
    device->lastSaveError.reset();
    co_return false;
  }
  void parseSettings() override {
    if (parseFails) throw std::runtime_error("the settings would not parse");
    Writes::parseSettings();
  }
  bool parseFails = false;
};

multi_switch::WriteTimings quickTimings(std::chrono::milliseconds timedSave) {
  multi_switch::WriteTimings t;
  t.debounce = std::chrono::milliseconds(20);
  t.timedSave = timedSave;
  t.drainPoll = std::chrono::milliseconds(5);
  t.beforeSave = std::chrono::milliseconds(0);
  return t;
}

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
    std::optional<std::function<QCoro::Task<void>()>> rest;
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
    ASSERT_TRUE(rest && *rest) << c.what;
    EXPECT_TRUE(shell.bars.isEmpty()) << c.what;
    run((*rest)());
    ASSERT_EQ(shell.bars.size(), 1) << c.what;
    EXPECT_EQ(shell.bars.first().text, c.text) << c.what;
    EXPECT_EQ(shell.bars.first().durationMs, 3000) << c.what;
    ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
  }
}

// A save the switches refuse without a reason: the log and the bar say so in
// their own words, on the timed save and on the save after leaving.
TEST(Kx270PortEditor, ARefusalWithoutAReasonIsLoggedAndToldInItsOwnWords) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.42"), 1));
  ASSERT_TRUE(fake.listen());
  test::FakeAppShell shell;
  const std::shared_ptr<Device> device = readSwitches(fake);
  std::optional<std::function<QCoro::Task<void>()>> rest;
  {
    multi_switch::PerEditPortEditor editor(std::make_shared<SilentRefusal>(device), std::make_unique<Adapter>(*device),
                                           nullptr);
    editor.timings = quickTimings(std::chrono::milliseconds(50));
    PageContext page;
    editor.context = &page;
    std::vector<Bar> bars;
    QObject::connect(&page, &PageContext::messageRequested,
                     [&bars](const QString& text, int ms) { bars.push_back({text, ms}); });
    run(editor.loadPortNamesAndInitialize());
    ASSERT_GT(editor.model().rowCount(), 0);
    DebugLog::clearRecent();
    editor.editAlias(0, QStringLiteral("Podium"));
    ASSERT_TRUE(waitUntil([&] { return !bars.empty(); }));
    EXPECT_EQ(bars.back().text, "Failed to save configuration");
    EXPECT_EQ(bars.back().ms, 3000);
    EXPECT_TRUE(DebugLog::recent().contains("Configuration save failed after debounce period"));
    EXPECT_TRUE(editor.configurationSaveOwed());
    rest = run(editor.leaveAndFinish());
  }
  ASSERT_TRUE(rest && *rest);
  run((*rest)());
  EXPECT_TRUE(DebugLog::recent().contains("Configuration save failed after changes completed"));
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_EQ(shell.bars.first().text, "Failed to save configuration");
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
}

// A back step whose settings parse fails keeps the page, logs and shows why;
// the next back step, once the parse goes through, leaves.
TEST(Kx270PortEditor, ALeaveThatFailsKeepsThePageAndSaysWhy) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.43"), 1));
  ASSERT_TRUE(fake.listen());
  const std::shared_ptr<Device> device = readSwitches(fake);
  auto writes = std::make_shared<SilentRefusal>(device);
  multi_switch::PerEditPortEditor editor(writes, std::make_unique<Adapter>(*device), nullptr);
  editor.timings = quickTimings(std::chrono::seconds(30));
  PageContext page;
  editor.context = &page;
  std::vector<Bar> bars;
  QObject::connect(&page, &PageContext::messageRequested,
                   [&bars](const QString& text, int ms) { bars.push_back({text, ms}); });
  run(editor.loadPortNamesAndInitialize());
  ASSERT_GT(editor.model().rowCount(), 0);
  DebugLog::clearRecent();
  writes->parseFails = true;
  EXPECT_FALSE(run(editor.leaveAndFinish()).has_value()) << "the page stays";
  EXPECT_TRUE(DebugLog::recent().contains("Error while leaving port edit page: the settings would not parse"));
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].text, "Error leaving page: the settings would not parse");
  EXPECT_EQ(bars[0].ms, 3000);
  writes->parseFails = false;
  EXPECT_TRUE(run(editor.leaveAndFinish()).has_value());
  EXPECT_EQ(bars.size(), 1u);
}

}  // namespace

}  // namespace port_editor_test
}  // namespace brelo::kx270
