// The layout page's placement message keeps its stated 4 s at least.
#include <memory>

#include <QWidget>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/ui/layout_page_messages.h"
#include "support/staggered_timing.h"

namespace brelo::kx7 {
namespace placement_bar_wait_test {

namespace {

using namespace std::chrono_literals;

TEST(PlacementBarWait, MessageShowsForFourSecondsAtLeast) {
  EXPECT_EQ(LayoutPlacementMessageBar::kDefaultDurationMs, 4000);
  // The bar has no signal when it closes; a short poll sees it go.
  test::expectStatedWaits({{"placement message", 4s, [](std::function<void()> done) -> std::shared_ptr<void> {
                              struct Rig {
                                QWidget page;
                                LayoutPlacementMessageBar* bar = new LayoutPlacementMessageBar(&page);
                                PreciseTimer poll;
                              };
                              auto rig = std::make_shared<Rig>();
                              rig->page.resize(300, 400);
                              Rig* r = rig.get();
                              QObject::connect(&r->poll, &QTimer::timeout, [r, done] {
                                if (!r->bar->showing()) done();
                              });
                              r->bar->enqueue(QStringLiteral("Placed 3 controls"));
                              r->poll.start(5ms);
                              return rig;
                            }}});
}

}  // namespace
}  // namespace placement_bar_wait_test
}  // namespace brelo::kx7
