#pragma once
// The size rules every wizard view adapts by, from the size of the window
// it is shown in (logical pixels).
#include <QSize>

class QWidget;

namespace brelo::avbp {

class AvWizardLayout {
 public:
  static constexpr int kWideSidePanelWidth = 900;
  static constexpr int kTabletDrawerWidth = 600;
  static constexpr int kNarrowContentWidth = 420;
  static constexpr int kCompactChromeHeight = 700;

  static bool useWideSidePanel(QSize window) { return window.width() >= kWideSidePanelWidth; }
  static bool useTabletDrawer(QSize window) {
    return window.width() >= kTabletDrawerWidth && window.width() < kWideSidePanelWidth;
  }
  static bool usePhoneLayout(QSize window) { return window.width() < kTabletDrawerWidth; }
  static bool useNarrowContent(QSize window) { return window.width() < kNarrowContentWidth; }
  static bool useCompactChrome(QSize window) {
    return window.height() < kCompactChromeHeight || window.width() > window.height();
  }
  static bool useDenseBenchMap(QSize window) { return useNarrowContent(window) || useCompactChrome(window); }
  static bool useEqualRunSplit(QSize window) { return useWideSidePanel(window) && window.width() >= window.height(); }
  // Width of the docked side panel and of the end drawer.
  static double sidePanelExtent(QSize window);

  // The same rules for the window a widget is shown in (its own size while
  // it has no window of its own yet).
  static QSize windowSizeOf(const QWidget* context);
  static bool useWideSidePanel(const QWidget* c) { return useWideSidePanel(windowSizeOf(c)); }
  static bool useTabletDrawer(const QWidget* c) { return useTabletDrawer(windowSizeOf(c)); }
  static bool usePhoneLayout(const QWidget* c) { return usePhoneLayout(windowSizeOf(c)); }
  static bool useNarrowContent(const QWidget* c) { return useNarrowContent(windowSizeOf(c)); }
  static bool useCompactChrome(const QWidget* c) { return useCompactChrome(windowSizeOf(c)); }
  static bool useDenseBenchMap(const QWidget* c) { return useDenseBenchMap(windowSizeOf(c)); }
  static bool useEqualRunSplit(const QWidget* c) { return useEqualRunSplit(windowSizeOf(c)); }
  static double sidePanelExtent(const QWidget* c) { return sidePanelExtent(windowSizeOf(c)); }
};

}  // namespace brelo::avbp
