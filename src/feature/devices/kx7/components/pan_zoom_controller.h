#pragma once
// The view transformation of a layout page's canvas: how far it is zoomed and
// where it lies in the viewport. Knows nothing of layouts; tells listeners of
// every change, also those the interactive viewer makes through the holder.
#include <array>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QRectF>

namespace brelo::kx7 {

inline constexpr double kPanZoomMinZoom = 0.1;
inline constexpr double kPanZoomMaxZoom = 5.0;
inline constexpr double kPanZoomStep = 0.1;
// Zoom levels closer than this count as equal.
inline constexpr double kPanZoomEpsilon = 1e-4;

// A 4x4 matrix, m(row, column), row-major.
struct ViewMatrix {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static ViewMatrix identity() { return {}; }
  // A uniform scale s on three axes and a translation (tx, ty).
  static ViewMatrix scaleTranslate(double s, double tx, double ty);

  double at(int row, int column) const { return m[static_cast<size_t>(row * 4 + column)]; }
  double& at(int row, int column) { return m[static_cast<size_t>(row * 4 + column)]; }
  // The largest length of the three axis columns.
  double maxScaleOnAxis() const;
  // None for a singular matrix.
  std::optional<ViewMatrix> inverted() const;
  QPointF map(const QPointF& p) const;

  bool operator==(const ViewMatrix&) const = default;
};

// A change-notifying holder of the view matrix; announces only real changes.
class TransformationController : public QObject {
  Q_OBJECT
 public:
  explicit TransformationController(QObject* parent = nullptr) : QObject(parent) {}
  const ViewMatrix& value() const { return m_value; }
  void setValue(const ViewMatrix& value);

 signals:
  void valueChanged();

 private:
  ViewMatrix m_value;
};

class PanZoomController : public QObject {
  Q_OBJECT
 public:
  explicit PanZoomController(QObject* parent = nullptr);
  ~PanZoomController() override;

  // Null after dispose.
  TransformationController* transformationController() const { return m_transformationController; }
  bool infiniteCanvasMode() const { return m_infiniteCanvasMode; }
  const std::optional<QRectF>& canvasBounds() const { return m_canvasBounds; }
  bool isDisposed() const { return m_disposed; }

  double zoomLevel() const;
  QPointF panOffset() const;
  QPointF canvasToScreen(const QPointF& point) const;
  QPointF screenToCanvas(const QPointF& point) const;

  void setZoom(double zoom);
  void zoomAroundPoint(const QPointF& focal, double zoom);
  void setZoomAroundPoint(const QPointF& focal, double zoom);
  void zoomIn(const QPointF& focal);
  void zoomOut(const QPointF& focal);
  void zoomToFit(double contentWidth, double contentHeight, double viewWidth, double viewHeight);
  void setPan(const QPointF& offset);
  void reset();
  void setCanvasBounds(const std::optional<QRectF>& rect);
  void setInfiniteCanvasMode(bool on);
  // Stops listening to the holder, releases it and drops this controller's listeners.
  void dispose();

 signals:
  void changed();

 private:
  ViewMatrix matrix() const;
  void setMatrix(const ViewMatrix& matrix);

  TransformationController* m_transformationController = nullptr;  // owned
  bool m_infiniteCanvasMode = false;
  std::optional<QRectF> m_canvasBounds;
  bool m_disposed = false;
};

}  // namespace brelo::kx7
