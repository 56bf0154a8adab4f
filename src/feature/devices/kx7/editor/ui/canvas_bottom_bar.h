#pragma once
// The edit-mode bar along the bottom of the canvas: the selection toolbar
// (when given), the zoom controls and the pan readout.
#include <QPointer>
#include <QWidget>

#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"

class QLabel;
class QMenu;
class QToolButton;

namespace brelo::kx7 {

inline constexpr int kCanvasBottomBarHeight = 48;

class CanvasBottomBar : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    PanZoomController* controller = nullptr;
    CanvasZoomSettings zoomSettings;
    QWidget* leading = nullptr;  // the selection toolbar, or none
    // "Fit layout to screen": the page asks the canvas to fit its content.
    std::function<void()> fitToContent;
    // The focal point of the zoom buttons and the menu (half the window).
    std::function<QPointF()> focalPoint;
  };
  explicit CanvasBottomBar(Options options, QWidget* parent = nullptr);

  QToolButton* zoomOutButton() const { return m_zoomOut; }
  QToolButton* zoomInButton() const { return m_zoomIn; }
  QToolButton* zoomLabel() const { return m_zoomLabel; }
  QToolButton* resetButton() const { return m_reset; }
  QToolButton* fitButton() const { return m_fit; }
  QToolButton* panReadout() const { return m_pan; }
  // On a bar too narrow for every control whole, the pan readout gives way
  // first: cut with an ellipsis down to its "Pan:", then moved into the zoom
  // readout's menu. Then controls fold into that menu a step at a time: fit,
  // reset, zoom in and out together; last the selection toolbar's buttons go
  // behind one "more" button. 0 is everything on the bar.
  int foldedCount() const { return m_folded; }
  static constexpr int kFoldSteps = 5;
  QToolButton* leadingMenuButton() const { return m_leadingMenu; }
  // What the most folded arrangement needs: the zoom readout and the toolbar
  // (or its "more" button).
  QSize minimumSizeHint() const override;
  // The menus the zoom readout and the "more" button open, as they stand.
  QMenu* buildZoomMenu();
  QMenu* buildLeadingMenu();
  // Zooms to one of the menu's presets around the focal point.
  void setZoomPreset(double zoom);
  void resetZoom();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  // Folds what the width cannot hold whole; the pan readout takes the room
  // left, cut with an ellipsis.
  void arrange();
  // The width of the bar's controls after `folded` folds, the pan readout
  // left out (its room is what remains).
  int widthWithoutPan(int folded) const;
  void showPresetMenu();
  void showLeadingMenu();
  QPointF focal() const;

  Options m_options;
  QPointer<PanZoomController> m_controller;
  QToolButton* m_zoomOut = nullptr;
  QToolButton* m_zoomLabel = nullptr;
  QToolButton* m_zoomIn = nullptr;
  QToolButton* m_reset = nullptr;
  QToolButton* m_fit = nullptr;
  QToolButton* m_pan = nullptr;
  QToolButton* m_leadingMenu = nullptr;
  QWidget* m_divider = nullptr;
  QString m_panText;
  int m_folded = 0;
  bool m_arranging = false;
};

}  // namespace brelo::kx7
