// The message bars keep their stated 3 s at least: a page bar, a global bar
// and the default busy overlay, each through the real widgets.
#include <memory>

#include <QWidget>

#include <gtest/gtest.h>

#include "common/app_shell.h"
#include "common/async/precise_timer.h"
#include "support/staggered_timing.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/page.h"

namespace brelo::test {
namespace message_bar_waits_test {

namespace {

using namespace std::chrono_literals;

// A page bar has no signal when it goes; a short poll sees it hidden.
std::shared_ptr<void> pageBarRun(std::function<void()> done) {
  struct Rig {
    QWidget window;
    Page* page = nullptr;
    PreciseTimer poll;
  };
  auto rig = std::make_shared<Rig>();
  rig->window.resize(300, 400);
  rig->page = new Page(&rig->window);
  rig->page->setGeometry(rig->window.rect());
  rig->window.show();
  Rig* r = rig.get();
  QObject::connect(&r->poll, &QTimer::timeout, [r, done] {
    if (!r->page->messageBar()->showing()) done();
  });
  showNSnackbar(r->page->context(), QStringLiteral("saved"));
  r->poll.start(5ms);
  return rig;
}

std::shared_ptr<void> globalBarRun(bool overlay, std::function<void()> done) {
  auto window = std::make_shared<QWidget>();
  window->resize(300, 400);
  auto* bar = new GlobalMessageBar(window.get());
  window->show();
  QObject::connect(bar, &GlobalMessageBar::closed, done);
  AppShell::GlobalBar b;  // the default duration
  b.loadingOverlay = overlay;
  if (!overlay) b.text = QStringLiteral("saved");
  bar->showBar(b);
  return window;
}

TEST(MessageBarStatedWaits, BarsAndOverlayShowForThreeSecondsAtLeast) {
  const std::chrono::milliseconds stated = std::chrono::seconds(kDefaultBarSeconds);
  EXPECT_EQ(stated, 3s);
  test::expectStatedWaits({
      {"page bar", stated, pageBarRun},
      {"global bar", stated, [](std::function<void()> done) { return globalBarRun(false, std::move(done)); }},
      {"busy overlay", stated, [](std::function<void()> done) { return globalBarRun(true, std::move(done)); }},
  });
}

}  // namespace
}  // namespace message_bar_waits_test
}  // namespace brelo::test
