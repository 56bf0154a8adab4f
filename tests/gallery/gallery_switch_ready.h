#pragma once
// The ready test of a switch family's outputs tab sample: the navigator shows
// the main page, whose one outputs tab has its first row laid out on screen
// and has not been redrawn for a moment. The page's start, the demo's first
// poll and the sample's routes each redraw the tab, and a redraw builds its
// rows anew (shown and laid out only on the next turns of the event loop), so
// a picture taken right after one would show an empty tab.
#include <chrono>
#include <functional>

#include <QComboBox>
#include <QList>
#include <QWidget>

#include "widgets/shell/navigator.h"
#include "widgets/shell/page.h"

namespace brelo::test::gallery {

template <class MainPageT, class OutputsPageT>
std::function<bool(QWidget*)> outputsTabSettled() {
  using Clock = std::chrono::steady_clock;
  static constexpr auto kQuiet = std::chrono::milliseconds(300);
  return [redraws = -1, since = Clock::time_point()](QWidget* w) mutable {
    auto* nav = qobject_cast<Navigator*>(w);
    auto* main = nav ? qobject_cast<MainPageT*>(nav->currentPage()) : nullptr;
    if (!main) return false;
    const QList<OutputsPageT*> tabs = main->template findChildren<OutputsPageT*>();
    if (tabs.size() != 1) return false;
    const OutputsPageT* tab = tabs.first();
    if (tab->redraws() != redraws) {
      redraws = tab->redraws();
      since = Clock::now();
      return false;
    }
    const QList<QComboBox*> choices = tab->choices();
    return Clock::now() - since >= kQuiet && !choices.isEmpty() && choices[0]->isVisible() &&
           !choices[0]->visibleRegion().isEmpty();
  };
}

}  // namespace brelo::test::gallery
