#pragma once
// The edit-mode bar along the bottom of the canvas: the selection toolbar
// (when given), the zoom controls and the pan readout.
#include <QPointer>
#include <QWidget>

#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"

class QLabel;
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
  // Zooms to one of the menu's presets around the focal point.
  void setZoomPreset(double zoom);
  void resetZoom();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  // On a bar too narrow for every control the pan readout is cut to the
  // room left, ending with an ellipsis.
  void fitPanReadout();
  void showPresetMenu();
  QPointF focal() const;

  Options m_options;
  QPointer<PanZoomController> m_controller;
  QToolButton* m_zoomOut = nullptr;
  QToolButton* m_zoomLabel = nullptr;
  QToolButton* m_zoomIn = nullptr;
  QToolButton* m_reset = nullptr;
  QToolButton* m_fit = nullptr;
  QToolButton* m_pan = nullptr;
  QString m_panText;
};

}  // namespace brelo::kx7
