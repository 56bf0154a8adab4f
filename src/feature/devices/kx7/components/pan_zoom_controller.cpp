#include "feature/devices/kx7/components/pan_zoom_controller.h"

#include <algorithm>
#include <cmath>

namespace brelo::kx7 {

namespace {

double pzcClampZoom(double zoom) { return std::clamp(zoom, kPanZoomMinZoom, kPanZoomMaxZoom); }

}  // namespace

ViewMatrix ViewMatrix::scaleTranslate(double s, double tx, double ty) {
  ViewMatrix v;
  v.at(0, 0) = s;
  v.at(1, 1) = s;
  v.at(2, 2) = s;
  v.at(0, 3) = tx;
  v.at(1, 3) = ty;
  return v;
}

double ViewMatrix::maxScaleOnAxis() const {
  double best = 0.0;
  for (int column = 0; column < 3; ++column) {
    const double x = at(0, column), y = at(1, column), z = at(2, column);
    best = std::max(best, x * x + y * y + z * z);
  }
  return std::sqrt(best);
}

std::optional<ViewMatrix> ViewMatrix::inverted() const {
  // Inverse by cofactors (the 2x2 sub-determinant form).
  const auto a = [this](int r, int c) { return at(r, c); };
  const double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  const double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  const double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  const double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  const double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  const double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  const double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  const double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  const double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  const double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  const double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  const double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  const double k = 1.0 / det;
  ViewMatrix r;
  r.at(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k;
  r.at(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k;
  r.at(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k;
  r.at(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k;
  r.at(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k;
  r.at(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k;
  r.at(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k;
  r.at(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k;
  r.at(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k;
  r.at(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k;
  r.at(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k;
  r.at(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k;
  r.at(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k;
  r.at(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k;
  r.at(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k;
  r.at(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k;
  return r;
}

QPointF ViewMatrix::map(const QPointF& p) const {
  return {at(0, 0) * p.x() + at(0, 1) * p.y() + at(0, 3), at(1, 0) * p.x() + at(1, 1) * p.y() + at(1, 3)};
}

void TransformationController::setValue(const ViewMatrix& value) {
  if (value == m_value) return;
  m_value = value;
  emit valueChanged();
}

PanZoomController::PanZoomController(QObject* parent)
    : QObject(parent), m_transformationController(new TransformationController(this)) {
  connect(m_transformationController, &TransformationController::valueChanged, this, &PanZoomController::changed);
}

PanZoomController::~PanZoomController() = default;

ViewMatrix PanZoomController::matrix() const {
  return m_transformationController ? m_transformationController->value() : ViewMatrix::identity();
}

// Writes after dispose are dropped: the holder is gone.
void PanZoomController::setMatrix(const ViewMatrix& matrix) {
  if (m_transformationController) m_transformationController->setValue(matrix);
}

double PanZoomController::zoomLevel() const { return matrix().maxScaleOnAxis(); }

QPointF PanZoomController::panOffset() const {
  const ViewMatrix m = matrix();
  return {m.at(0, 3), m.at(1, 3)};
}

QPointF PanZoomController::canvasToScreen(const QPointF& point) const { return matrix().map(point); }

QPointF PanZoomController::screenToCanvas(const QPointF& point) const {
  // The zoom limits keep the matrix invertible; a singular one maps nothing.
  const auto inverse = matrix().inverted();
  return inverse ? inverse->map(point) : point;
}

void PanZoomController::setZoom(double zoom) {
  const double z = pzcClampZoom(zoom);
  if (std::abs(zoomLevel() - z) < kPanZoomEpsilon) return;
  const QPointF t = panOffset();
  setMatrix(ViewMatrix::scaleTranslate(z, t.x(), t.y()));
}

void PanZoomController::zoomAroundPoint(const QPointF& focal, double zoom) {
  const double z = pzcClampZoom(zoom);
  if (std::abs(zoomLevel() - z) < kPanZoomEpsilon) return;
  const QPointF c = screenToCanvas(focal);
  setMatrix(ViewMatrix::scaleTranslate(z, focal.x() - c.x() * z, focal.y() - c.y() * z));
}

void PanZoomController::setZoomAroundPoint(const QPointF& focal, double zoom) {
  zoomAroundPoint(focal, pzcClampZoom(zoom));
}

void PanZoomController::zoomIn(const QPointF& focal) {
  zoomAroundPoint(focal, pzcClampZoom(zoomLevel() + kPanZoomStep));
}

void PanZoomController::zoomOut(const QPointF& focal) {
  zoomAroundPoint(focal, pzcClampZoom(zoomLevel() - kPanZoomStep));
}

void PanZoomController::zoomToFit(double contentWidth, double contentHeight, double viewWidth, double viewHeight) {
  if (!(contentWidth > 0) || !(contentHeight > 0) || !(viewWidth > 0) || !(viewHeight > 0)) return;
  const double s = pzcClampZoom(std::min(viewWidth / contentWidth, viewHeight / contentHeight));
  setMatrix(ViewMatrix::scaleTranslate(s, (viewWidth - contentWidth * s) / 2, (viewHeight - contentHeight * s) / 2));
}

void PanZoomController::setPan(const QPointF& offset) {
  ViewMatrix m = matrix();
  const double s = m.maxScaleOnAxis();
  m.at(0, 3) = offset.x();
  m.at(1, 3) = offset.y();
  m.at(2, 3) = 0.0;
  m.at(0, 0) = s;
  m.at(1, 1) = s;
  setMatrix(m);
}

void PanZoomController::reset() { setMatrix(ViewMatrix::identity()); }

void PanZoomController::setCanvasBounds(const std::optional<QRectF>& rect) {
  if (m_disposed || rect == m_canvasBounds) return;
  m_canvasBounds = rect;
  emit changed();
}

void PanZoomController::setInfiniteCanvasMode(bool on) {
  if (m_disposed || on == m_infiniteCanvasMode) return;
  m_infiniteCanvasMode = on;
  emit changed();
}

void PanZoomController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  disconnect(m_transformationController, nullptr, this, nullptr);
  delete m_transformationController;
  m_transformationController = nullptr;
  disconnect(this, &PanZoomController::changed, nullptr, nullptr);
}

}  // namespace brelo::kx7
