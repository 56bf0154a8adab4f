#include "feature/devices/kx7/editor/ui/layout_canvas.h"

#include <cmath>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "feature/devices/kx7/components/label_color.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/canvas_grid.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/editor/canvas_gestures.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"
#include "feature/devices/kx7/editor/ui/canvas_guides_painter.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

// A wheel notch (120 units of an eighth of a degree) scrolls 60 pixels, about
// three lines of text.
constexpr double kWheelPanPerUnit = 0.5;

constexpr double kGridStep = 10.0;
constexpr int kZoomSettleMs = 200;
constexpr qreal kGhostZ = 1e9;  // above every component
// Grey at `opacity` over the canvas background, as one opaque colour: the
// same look as a translucent line, without blending hundreds of them.
QColor gridColour(const QColor& background, double opacity) {
  const QColor opaqueBackground(background.red(), background.green(), background.blue());
  return toQColor(blendArgb(opaqueBackground.rgba(), QColor(Qt::gray).rgba(), opacity));
}

const QColor kSelectionPrimary = theme::kOrange;
const QColor kSelectionIsolated = theme::kGreen;
const QColor kSelectionMulti = theme::kYellow;
const QColor kLockedAccent = theme::kAmberAccent;
const QString kLockedChipText = QStringLiteral("Locked");
const QString kUnlockedChipText = QStringLiteral("Unlocked");
const QList<ComponentPtr> kNoComponents;

// While zooming a control draws from a picture of its whole box in its own
// units. A box larger than this (a page-wide backdrop) keeps its screen-sized
// cache instead: a picture of 100000 × 100000 units would not fit in memory.
constexpr double kMaxZoomCachePixels = 4096.0 * 2048.0;
bool zoomCacheFits(const QGraphicsItem* item) {
  const QRectF box = item->boundingRect();
  return box.width() * box.height() <= kMaxZoomCachePixels;
}

QTransform toQTransform(const ViewMatrix& m) {
  return QTransform(m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3));
}

}  // namespace

LayoutCanvas::LayoutCanvas(LayoutCanvasInputs inputs, QWidget* parent)
    : QGraphicsView(parent), m_inputs(std::move(inputs)), m_controller(m_inputs.panZoomController) {
  if (!m_inputs.environment) m_inputs.environment = std::make_shared<const ControlEnvironment>();
  LayoutPageScene::configureView(*this);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  setBackgroundBrush(theme::kSurface);
  // Run mode paints every pixel of each frame itself (see drawBackground):
  // the viewport's own fill before it would never show.
  if (!isEditMode()) viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_scene = new LayoutPageScene(m_inputs.environment, currentPageComponents(), this);
  setScene(m_scene);
  if (m_controller) {
    m_controller->setInfiniteCanvasMode(m_inputs.infiniteCanvasMode);
    if (!isEditMode()) m_controller->setZoom(m_inputs.zoomSettings.defaultZoom());
    connect(m_controller, &PanZoomController::changed, this, &LayoutCanvas::onTransformationChanged);
  }
  updateCanvasBounds();
  m_lastScale = m_controller ? m_controller->zoomLevel() : 1.0;
  if (isEditMode() && m_inputs.editController && m_controller) {
    CanvasGestures::Hooks hooks;
    hooks.onComponentsGeometryCommitted = [this](const QList<ComponentPtr>& moved) {
      if (m_inputs.onComponentsGeometryCommitted) m_inputs.onComponentsGeometryCommitted(moved);
      scheduleVisibleSetUpdate();
    };
    hooks.onComponentUpdated = [this](const ComponentPtr& c) {
      if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(c);
    };
    hooks.rebuild = [this] { viewport()->update(); };
    hooks.componentGeometryChanged = [this](const QString& id) {
      m_scene->syncGeometry(id);
      viewport()->update();
    };
    hooks.scheduleVisibleSetUpdate = [this] { scheduleVisibleSetUpdate(); };
    hooks.wheelZoomEnabled = [this] { return m_inputs.zoomSettings.wheelZoomEnabled(); };
    hooks.paletteDragInProgress = [this] { return m_drop && m_drop->paletteDragInProgress(); };
    m_gestures = std::make_unique<CanvasGestures>(*m_inputs.editController, *m_controller, std::move(hooks),
                                                  &CanvasDropPointer::instance());
    m_gestures->setLayout(m_inputs.layout.get());
    CanvasPaletteDrop::Hooks drop;
    drop.canvasBoxInWindow = [this]() -> std::optional<QRectF> {
      if (!isVisible() || viewport()->size().isEmpty()) return std::nullopt;
      return QRectF(QPointF(viewport()->mapTo(window(), QPoint(0, 0))), QSizeF(viewport()->size()));
    };
    drop.chromeInsets = [this] {
      const Insets& i = m_inputs.chromeInsets;
      return CanvasDropInsets{i.left, i.top, i.right, i.bottom};
    };
    if (m_inputs.onComponentAdded)
      drop.onComponentAdded = [this](const ComponentPtr& c) { m_inputs.onComponentAdded(c); };
    drop.rebuild = [this] { syncPaletteGhost(); };
    drop.forgetPressedComponent = [this] {
      if (m_gestures) m_gestures->forgetPressedComponent();
    };
    m_drop = new CanvasPaletteDrop(CanvasDropPointer::instance(), *m_inputs.editController, *m_controller,
                                   std::move(drop), this);
    connect(m_inputs.editController, &EditModeController::changed, this, [this] {
      scheduleVisibleSetUpdate();
      viewport()->update();
    });
  }
  if (isEditMode()) {
    // The grid and guides are one layer: drawn again only when the view
    // moves or zooms, not on every drag frame of the controls above them.
    setCacheMode(QGraphicsView::CacheBackground);
    CanvasBottomBar::Options bar;
    bar.controller = m_controller;
    bar.zoomSettings = m_inputs.zoomSettings;
    bar.leading = m_inputs.bottomBarLeading;
    bar.fitToContent = [this] { fitEditZoomToContent(); };
    m_bottomBar = new CanvasBottomBar(bar, this);
    placeBottomBar();
  } else if (m_inputs.infiniteCanvasMode) {
    QTimer::singleShot(0, this, [this] { maybeSyncStoredCanvasToContent(); });
  }
  if (!isEditMode()) {
    // The view pans instead of scrolling; these bars show where the page
    // stands and move it, as the wheel and a drag do. They stand beside the
    // painted viewport, as a scroll area's own bars do: laid over it, they
    // were painted again with every repaint of the page.
    m_runAcross = new QScrollBar(Qt::Horizontal, this);
    m_runDown = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_runAcross, m_runDown}) {
      bar->setObjectName(bar == m_runAcross ? QStringLiteral("runScrollAcross") : QStringLiteral("runScrollDown"));
      bar->setSingleStep(int(120 * kWheelPanPerUnit));
      bar->hide();
      connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (m_syncingBars || !m_controller) return;
        const QPointF pan = m_controller->panOffset();
        m_controller->setPan(bar == m_runAcross ? QPointF(-value, pan.y()) : QPointF(pan.x(), -value));
      });
    }
  }
  applyTransformation();
  syncRunScrollBars();
  // One pass once the first frame is up.
  QTimer::singleShot(0, this, [this] {
    if (!isEditMode() && m_controller) m_controller->setZoom(m_inputs.zoomSettings.defaultZoom());
    updateVisibleComponents();
  });
}

LayoutCanvas::~LayoutCanvas() {
  if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
}

bool LayoutCanvas::mustKeepMounted(const QString& id) const {
  if (m_inputs.mustKeepMounted && m_inputs.mustKeepMounted(id)) return true;
  if (m_gestures) {
    if (m_gestures->pendingGeometryIds().contains(id) || m_gestures->dragComponentId() == id ||
        m_gestures->resizingComponentId() == id)
      return true;
  }
  if (const EditModeController* e = m_inputs.editController) {
    if (e->isSelected(id) || e->isSingleSelectedInGroup(id) || e->selectedRadioComponentId() == id) return true;
    if (e->selectedGroup() && e->selectedGroup()->componentIds->contains(id)) return true;
  }
  return false;
}

bool LayoutCanvas::isEditMode() const { return m_inputs.environment->isEditMode; }

OperationPagePtr LayoutCanvas::currentPage() const {
  if (!m_inputs.layout || !m_inputs.layout->pages || m_inputs.layout->pages->isEmpty()) return nullptr;
  return m_inputs.layout->pages->first();
}

const QList<ComponentPtr>& LayoutCanvas::currentPageComponents() const {
  const OperationPagePtr page = currentPage();
  return page ? page->components : kNoComponents;
}

std::optional<QSizeF> LayoutCanvas::calculateCanvasSize() const {
  const auto& components = currentPageComponents();
  if (components.isEmpty()) return std::nullopt;
  const QSizeF extent = componentsExtent(components);
  return QSizeF(extent.width() + kContentPad, extent.height() + kContentPad);
}

void LayoutCanvas::updateCanvasBounds() {
  if (!m_controller) return;
  if (m_inputs.infiniteCanvasMode) {
    m_controller->setCanvasBounds(std::nullopt);
    return;
  }
  const QSizeF page = paintedPageSize();
  const double w = page.width() > 0 ? page.width() : 1;
  const double h = page.height() > 0 ? page.height() : 1;
  m_controller->setCanvasBounds(QRectF(0, 0, w, h));
}

void LayoutCanvas::applyTransformation() {
  // The scene rectangle is always the viewport's own area in canvas units,
  // so the view's mapping is exactly the controller's matrix.
  const ViewMatrix m = m_controller && m_controller->transformationController()
                           ? m_controller->transformationController()->value()
                           : ViewMatrix::identity();
  const QTransform t = toQTransform(m);
  bool invertible = false;
  const QTransform inverse = t.inverted(&invertible);
  if (!invertible) return;
  const QRectF area = inverse.mapRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
  setTransform(QTransform::fromScale(t.m11(), t.m22()));
  setSceneRect(area);
  centerOn(area.center());
  resetCachedContent();
  viewport()->update();
}

// One settle for every change of the view: a zoom's cached controls and the
// run page's picture both return once the view has stood still.
void LayoutCanvas::restartViewSettle() {
  if (!m_viewSettle) {
    m_viewSettle = new QTimer(this);
    m_viewSettle->setSingleShot(true);
    m_viewSettle->setInterval(kZoomSettleMs);
    connect(m_viewSettle, &QTimer::timeout, this, [this] {
      settleZoom();
      if (PagePaintLayer* layer = m_scene->pageLayer()) layer->setSuspended(false);
    });
  }
  m_viewSettle->start();
}

void LayoutCanvas::beginZoomGesture() {
  restartViewSettle();
  if (m_zooming) return;
  m_zooming = true;
  for (QGraphicsItem* item : m_scene->items())
    if (item->cacheMode() == QGraphicsItem::DeviceCoordinateCache && zoomCacheFits(item))
      item->setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

void LayoutCanvas::settleZoom() {
  if (!m_zooming) return;
  m_zooming = false;
  for (QGraphicsItem* item : m_scene->items())
    if (item->cacheMode() == QGraphicsItem::ItemCoordinateCache) item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void LayoutCanvas::holdPagePicture() {
  PagePaintLayer* layer = m_scene->pageLayer();
  if (!layer) return;
  layer->setSuspended(true);
  restartViewSettle();
}

void LayoutCanvas::onTransformationChanged() {
  endDragLayer();  // the picture holds the old view
  holdPagePicture();
  const double zoomNow = m_controller ? m_controller->zoomLevel() : 1.0;
  if (std::fabs(zoomNow - transform().m11()) > kPanZoomEpsilon) beginZoomGesture();
  applyTransformation();
  scheduleVisibleSetUpdate();
  if (!isEditMode()) {
    clampOperationPan();
    syncRunScrollBars();
    return;
  }
  if (m_inputs.infiniteCanvasMode || !m_controller) return;
  const double scale = m_controller->zoomLevel();
  const bool zoomed = std::fabs(scale - m_lastScale) > kPanZoomEpsilon;
  m_lastScale = scale;
  // After a zoom the clamp waits for the event to finish; a pan is clamped at once.
  if (zoomed) scheduleDefinedPanClamp();
  else clampDefinedEditPan();
}

QSizeF LayoutCanvas::editContainerSize() const {
  const QSizeF page = paintedPageSize();
  const QSizeF extent = componentsExtent(currentPageComponents());
  return layoutEditCanvasContainerSize(m_inputs.infiniteCanvasMode, page.width(), page.height(), extent.width(),
                                       extent.height());
}

LayoutDefinedPanLimits LayoutCanvas::definedEditPanLimits() const {
  return layoutDefinedEditPanLimits(editContainerSize(), m_inputs.chromeInsets, QSizeF(viewport()->size()),
                                    m_controller ? m_controller->zoomLevel() : 1.0);
}

void LayoutCanvas::clampDefinedEditPan() {
  if (!m_controller || m_clamping || !isEditMode() || m_inputs.infiniteCanvasMode || viewport()->size().isEmpty())
    return;
  const LayoutDefinedPanLimits limits = definedEditPanLimits();
  const QPointF pan = m_controller->panOffset();
  if (limits.contains(pan)) return;
  m_clamping = true;
  m_controller->setPan(limits.clamp(pan));
  m_clamping = false;
}

void LayoutCanvas::scheduleDefinedPanClamp() {
  if (m_definedClampScheduled) return;
  m_definedClampScheduled = true;
  QTimer::singleShot(0, this, [this] {
    m_definedClampScheduled = false;
    clampDefinedEditPan();
  });
}

void LayoutCanvas::maybeSyncStoredCanvasToContent() {
  if (!m_inputs.infiniteCanvasMode || !m_inputs.onCanvasSizeChanged) return;
  const auto content = calculateCanvasSize();
  const OperationPagePtr page = currentPage();
  if (!content || !page) return;
  // The stored size never grows past the largest canvas side.
  const double w = std::min(content->width(), kMaxLayoutCanvasSide);
  const double h = std::min(content->height(), kMaxLayoutCanvasSide);
  if (w != page->canvasWidth || h != page->canvasHeight) m_inputs.onCanvasSizeChanged(w, h);
}

void LayoutCanvas::fitEditZoomToContent() {
  if (!m_controller) return;
  const QSizeF win(window()->size());
  const QSizeF page = paintedPageSize();
  const QSizeF content = editFitContentSize(currentPageComponents(), page.width(), page.height(), win);
  m_controller->zoomToFit(content.width(), content.height(), win.width(), win.height());
}

void LayoutCanvas::placeBottomBar() {
  if (!m_bottomBar) return;
  const int left = int(std::lround(m_inputs.chromeInsets.left));
  const int right = int(std::lround(m_inputs.chromeInsets.right));
  m_bottomBar->setGeometry(left, height() - kCanvasBottomBarHeight, std::max(0, width() - left - right),
                           kCanvasBottomBarHeight);
  m_bottomBar->raise();
}

void LayoutCanvas::clampOperationPan() {
  if (!m_controller || m_clamping) return;
  const auto& components = currentPageComponents();
  const QSizeF extent = componentsExtent(components);
  const QRect area = runPanArea();
  const OperationCanvasPanPlan plan = planOperationCanvasPan(!components.isEmpty(), extent.width(), extent.height(),
                                                             m_controller->zoomLevel(), area.width(), area.height());
  const QPointF pan = m_controller->panOffset();
  const QPointF clamped(std::clamp(pan.x(), plan.minPanX, plan.maxPanX), std::clamp(pan.y(), plan.minPanY, plan.maxPanY));
  if (clamped == pan) return;
  m_clamping = true;
  m_controller->setPan(clamped);
  m_clamping = false;
}

QScrollBar* LayoutCanvas::runScrollBar(Qt::Orientation orientation) const {
  return orientation == Qt::Horizontal ? m_runAcross : m_runDown;
}

QRect LayoutCanvas::runPanArea() const { return contentsRect(); }

void LayoutCanvas::syncRunScrollBars() {
  if (!m_runAcross || !m_runDown || m_syncingBars) return;
  const QRect area = runPanArea();
  const auto& components = currentPageComponents();
  const QSizeF extent = componentsExtent(components);
  const double scale = m_controller ? m_controller->zoomLevel() : 1.0;
  const OperationCanvasPanPlan plan =
      planOperationCanvasPan(!components.isEmpty(), extent.width(), extent.height(), scale, area.width(), area.height());
  const QPointF pan = m_controller ? m_controller->panOffset() : QPointF();
  m_syncingBars = true;
  const auto follow = [](QScrollBar* bar, double minPan, double panAt, int page) {
    const int range = int(std::lround(std::max(0.0, -minPan)));
    bar->setRange(0, range);
    bar->setPageStep(std::max(1, page));
    bar->setValue(int(std::lround(-panAt)));
    bar->setVisible(range > 0);
  };
  follow(m_runAcross, plan.minPanX, pan.x(), area.width());
  follow(m_runDown, plan.minPanY, pan.y(), area.height());
  // Along the canvas's edges, as thin as the theme draws them; where both
  // show, each stops short of the other. The viewport ends where they begin.
  const int thick = m_runDown->sizeHint().width();
  const int high = m_runAcross->sizeHint().height();
  const bool across = !m_runAcross->isHidden();
  const bool down = !m_runDown->isHidden();
  m_runDown->setGeometry(area.right() + 1 - thick, area.top(), thick, area.height() - (across ? high : 0));
  m_runAcross->setGeometry(area.left(), area.bottom() + 1 - high, area.width() - (down ? thick : 0), high);
  const QMargins margins(0, 0, down ? thick : 0, across ? high : 0);
  if (viewportMargins() != margins) setViewportMargins(margins);
  m_syncingBars = false;
}

void LayoutCanvas::scheduleVisibleSetUpdate() {
  if (m_visibleUpdateScheduled) return;
  m_visibleUpdateScheduled = true;
  QTimer::singleShot(0, this, [this] {
    m_visibleUpdateScheduled = false;
    updateVisibleComponents();
  });
}

void LayoutCanvas::updateVisibleComponents() {
  const QSize vp = viewport()->size();
  if (vp.isEmpty() || m_dragLayerActive) return;  // a drag's picture holds the rest until it ends
  const auto toCanvas = [this](const QPointF& p) {
    return m_controller ? m_controller->screenToCanvas(p) : p;
  };
  const QRectF visible = layoutCanvasVisibleRect(toCanvas, QSizeF(vp));
  QSet<QString> ids;
  for (const auto& c : currentPageComponents()) {
    if (!c) continue;
    if (mustKeepMounted(c->id) || layoutComponentIntersectsVisible(*c, visible))
      ids.insert(c->id);
  }
  m_visibilityPassDone = true;
  if (ids == m_visibleIds && !ids.isEmpty()) return;
  m_visibleIds = ids;
  m_scene->setMounted(ids);
  if (m_zooming)
    for (QGraphicsItem* item : m_scene->items())
      if (item->cacheMode() == QGraphicsItem::DeviceCoordinateCache && zoomCacheFits(item))
        item->setCacheMode(QGraphicsItem::ItemCoordinateCache);
}

void LayoutCanvas::notifyComponentGeometry(const QString& componentId) {
  m_scene->syncGeometry(componentId);
  scheduleVisibleSetUpdate();
  syncRunScrollBars();
}

void LayoutCanvas::notifyComponentContent(const QString& componentId) {
  m_scene->syncGeometry(componentId);
  m_scene->rebuildControl(componentId);
  scheduleVisibleSetUpdate();
}

void LayoutCanvas::pageComponentsChanged() {
  m_scene->syncComponents(currentPageComponents());
  syncRunScrollBars();
  m_visibleIds.clear();
  scheduleVisibleSetUpdate();
  viewport()->update();
}

bool LayoutCanvas::event(QEvent* event) {
  if (event->type() == QEvent::Paint && !isEditMode()) {
    // The strips beside the viewport, under the bars' clear tracks, show
    // the page's ground.
    const QRegion strips = static_cast<QPaintEvent*>(event)->region() - viewport()->geometry();
    if (!strips.isEmpty()) {
      QPainter painter(this);
      painter.setClipRegion(strips);
      painter.fillRect(rect(), backgroundBrush());
    }
  }
  return QGraphicsView::event(event);
}

void LayoutCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
  if (m_dragLayerActive) {
    painter->save();
    painter->resetTransform();
    painter->drawPixmap(0, 0, m_dragLayer);
    painter->restore();
    return;
  }
  if (!isEditMode()) {
    // The run page's picture is opaque and covers the whole viewport: the
    // background under it would be painted over at once.
    const PagePaintLayer* layer = m_scene->pageLayer();
    if (layer && layer->coversExposed(*this, *painter, rect)) return;
    // The viewport's own fill, which a background that is not opaque lets through.
    if (!backgroundBrush().isOpaque()) painter->fillRect(rect, viewport()->palette().brush(viewport()->backgroundRole()));
    QGraphicsView::drawBackground(painter, rect);
    return;
  }
  QGraphicsView::drawBackground(painter, rect);
  const QSizeF page = paintedPageSize();
  const double w = page.width(), h = page.height();
  if (m_inputs.guidesSettings.hasVisibleGuides()) {
    // Guides cover the larger of the page and the edit container.
    const QSizeF container = editContainerSize();
    CanvasGuidesPainter::paint(*painter, m_inputs.guidesSettings,
                               QSizeF(std::max(w, container.width()), std::max(h, container.height())),
                               m_controller ? m_controller->zoomLevel() : 1.0);
  }
  if (m_inputs.showGrid && m_inputs.infiniteCanvasMode) {
    paintViewportGrid(*painter, rect);
    return;
  }
  if (!m_inputs.showGrid || !(w > 0) || !(h > 0)) return;
  paintPageGrid(*painter, rect, w, h);
}

QSizeF LayoutCanvas::paintedPageSize() const {
  const OperationPagePtr page = currentPage();
  if (!page) return QSizeF(0, 0);
  // A page handed over unbounded still paints within the bounds.
  return QSizeF(std::min(page->canvasWidth, kMaxLayoutCanvasSide), std::min(page->canvasHeight, kMaxLayoutCanvasSide));
}

void LayoutCanvas::paintPageGrid(QPainter& painter, const QRectF& exposed, double w, double h) {
  // Lines every 10 units across the page and its border, but only those the
  // exposed part shows: one step more on each side keeps every pixel at its
  // edge as a whole-page grid would draw it.
  const QRectF area = exposed.adjusted(-kGridStep, -kGridStep, kGridStep, kGridStep);
  const double top = std::max(0.5, area.top()), bottom = std::min(h - 0.5, area.bottom());
  const double left = std::max(0.5, area.left()), right = std::min(w - 0.5, area.right());
  // Lines at k × step for k from 1 while below the page side.
  const auto linesBelow = [](double from, double to, double side) -> std::optional<GridLineRange> {
    auto lines = gridLinesWithin(std::max(from, kGridStep), std::min(to, side), kGridStep);
    if (lines && lines->count() > 0 && double(lines->last) * kGridStep >= side) --lines->last;
    return lines;
  };
  painter.save();
  painter.setPen(QPen(gridColour(backgroundBrush().color(), 0.30), 0));  // cosmetic: one screen pixel
  if (top <= bottom)
    if (const auto xs = linesBelow(area.left(), area.right(), w))
      for (qint64 k = xs->first; k <= xs->last; ++k)
        painter.drawLine(QPointF(double(k) * kGridStep, top), QPointF(double(k) * kGridStep, bottom));
  if (left <= right)
    if (const auto ys = linesBelow(area.top(), area.bottom(), h))
      for (qint64 k = ys->first; k <= ys->last; ++k)
        painter.drawLine(QPointF(left, double(k) * kGridStep), QPointF(right, double(k) * kGridStep));
  painter.setPen(QPen(gridColour(backgroundBrush().color(), 0.45), 0));
  painter.drawRect(QRectF(QPointF(0.5, 0.5), QPointF(w - 0.5, h - 0.5)));
  painter.restore();
}

void LayoutCanvas::paintViewportGrid(QPainter& painter, const QRectF& area) {
  // An endless grid: its step doubles until lines are at least 8 screen pixels apart.
  const double s = m_controller ? m_controller->zoomLevel() : 1.0;
  if (!(s > 0) || area.isEmpty()) return;
  double step = kGridStep;
  while (step * s < 8) step *= 2;
  painter.save();
  painter.setPen(QPen(gridColour(backgroundBrush().color(), 0.30), 0));
  // From the largest multiple of the step not above each edge.
  if (const auto xs = gridLinesWithin(std::floor(area.left() / step) * step, area.right(), step))
    for (qint64 k = xs->first; k <= xs->last; ++k)
      if (double(k) * step < area.right())
        painter.drawLine(QPointF(double(k) * step, area.top()), QPointF(double(k) * step, area.bottom()));
  if (const auto ys = gridLinesWithin(std::floor(area.top() / step) * step, area.bottom(), step))
    for (qint64 k = ys->first; k <= ys->last; ++k)
      if (double(k) * step < area.bottom())
        painter.drawLine(QPointF(area.left(), double(k) * step), QPointF(area.right(), double(k) * step));
  painter.restore();
}

void LayoutCanvas::resizeEvent(QResizeEvent* event) {
  endDragLayer();
  QGraphicsView::resizeEvent(event);
  applyTransformation();
  placeBottomBar();
  if (!isEditMode()) {
    clampOperationPan();
    syncRunScrollBars();
  } else {
    scheduleDefinedPanClamp();
  }
  scheduleVisibleSetUpdate();
}

namespace {

CanvasPointerEvent pointerEventOf(const QMouseEvent* e) {
  CanvasPointerEvent p;
  p.localPosition = e->position();
  p.buttons = e->buttons() | e->button();
  p.modifiers = e->modifiers();
  p.timeStampMs = qint64(e->timestamp());
  return p;
}

// The corner of `c` nearest to `p`.
ResizeCorner nearestCorner(const UIComponent& c, const QPointF& p) {
  const bool right = p.x() > c.x + c.width / 2;
  const bool bottom = p.y() > c.y + c.height / 2;
  if (bottom) return right ? ResizeCorner::bottomRight : ResizeCorner::bottomLeft;
  return right ? ResizeCorner::topRight : ResizeCorner::topLeft;
}

}  // namespace

bool LayoutCanvas::editMousePress(QMouseEvent* event) {
  if (!m_gestures || event->button() != Qt::LeftButton) return false;
  const QPointF pos = event->position();
  const QPointF at = m_controller->screenToCanvas(pos);
  for (const SelectionOverlayEntry& entry : m_gestures->selectionOverlay()) {
    const UIComponent& c = *entry.component;
    if (m_gestures->isNearCornerHandle(c, at)) {
      m_gestures->resizeStart(c.id, nearestCorner(c, at), pos);
      m_editPointer = EditPointer::resize;
      return true;
    }
    if (entry.hasLockChip && m_gestures->isOnImageLockChip(c, at)) {
      m_gestures->lockChipTapped(c.id);
      return true;
    }
  }
  m_gestures->pointerDown(pointerEventOf(event));
  m_editPointer = EditPointer::gesture;
  // A press on no component may pan the view, as long as no gesture claims it.
  m_editPanCandidate = !m_gestures->hitTest(at);
  m_panStart = pos;
  m_panOrigin = m_controller->panOffset();
  return true;
}

bool LayoutCanvas::editMouseMove(QMouseEvent* event) {
  if (!m_gestures) return false;
  switch (m_editPointer) {
    case EditPointer::resize:
      m_gestures->resizeUpdate(event->position());
      return true;
    case EditPointer::gesture:
      m_gestures->pointerMove(pointerEventOf(event));
      if (m_gestures->isDragging() && !m_dragLayerActive) beginDragLayer();
      if (m_editPanCandidate && m_gestures->viewerMayPan())
        m_controller->setPan(m_panOrigin + (event->position() - m_panStart));
      return true;
    case EditPointer::none:
      return true;
  }
  return true;
}

bool LayoutCanvas::editMouseRelease(QMouseEvent* event) {
  if (!m_gestures) return false;
  const EditPointer was = m_editPointer;
  m_editPointer = EditPointer::none;
  m_editPanCandidate = false;
  const bool wasDragging = m_gestures->isDragging();
  const std::optional<QString> pressed = m_gestures->pressedComponentId();
  if (was == EditPointer::resize) m_gestures->resizeEnd();
  else if (was == EditPointer::gesture) m_gestures->pointerUp(pointerEventOf(event));
  if (was == EditPointer::gesture && !wasDragging && pressed) tapRadioOption(*pressed, event->position());
  endDragLayer();
  viewport()->update();
  return true;
}

void LayoutCanvas::syncPaletteGhost() {
  const std::optional<QRectF> box = m_drop ? m_drop->ghostRect() : std::nullopt;
  const ComponentPtr ghost = m_drop && m_drop->showPaletteGhost() ? m_drop->paletteGhost() : nullptr;
  if (!ghost || !box) {
    delete m_ghostItem;
    m_ghostItem = nullptr;
    m_ghostComponent.reset();
    viewport()->update();
    return;
  }
  if (ghost != m_ghostComponent || !m_ghostItem) {
    delete m_ghostItem;
    m_ghostComponent = ghost;
    m_ghostItem = RuntimeControlBuilder::build(m_inputs.environment, ghost, currentPageComponents());
    m_ghostItem->setZValue(kGhostZ);
    m_scene->addItem(m_ghostItem);
  }
  m_ghostItem->setPos(box->topLeft());
  m_ghostItem->setSize(box->size());
  viewport()->update();
}

void LayoutCanvas::tapRadioOption(const QString& componentId, const QPointF& viewPoint) {
  // An option of a radio group is picked for editing by a tap; a second tap clears it.
  EditModeController* e = m_inputs.editController;
  auto radio = std::dynamic_pointer_cast<const RadioGroupComponent>(m_gestures->liveComponentById(componentId));
  if (!e || !radio || radio->options.isEmpty() || !m_controller) return;
  const QPointF at = m_controller->screenToCanvas(viewPoint);
  const qsizetype n = radio->options.size();
  const double along = radio->horizontal ? (at.x() - radio->x) / radio->width : (at.y() - radio->y) / radio->height;
  if (!std::isfinite(along) || along < 0 || along >= 1) return;
  const int index = std::clamp(int(along * double(n)), 0, int(n - 1));
  if (e->selectedRadioComponentId() == radio->id && e->selectedRadioOptionIndex() == index)
    e->clearSingleSelectionInRadio();
  else
    e->selectSingleOptionInRadio(radio->id, index);
}

void LayoutCanvas::beginDragLayer() {
  if (!m_gestures || viewport()->size().isEmpty()) return;
  QSet<QString> moving(m_gestures->pendingGeometryIds().cbegin(), m_gestures->pendingGeometryIds().cend());
  if (const auto& id = m_gestures->dragComponentId()) moving.insert(*id);
  if (const EditModeController* e = m_inputs.editController) {
    for (const QString& id : e->selectedComponentIds()) moving.insert(id);
    if (e->selectedGroup())
      for (const QString& id : *e->selectedGroup()->componentIds) moving.insert(id);
  }
  QList<QGraphicsItem*> movingHosts, staticHosts;
  for (const auto& c : currentPageComponents()) {
    if (!c) continue;
    ComponentHostItem* host = m_scene->host(c->id);
    if (!host || !host->isVisible()) continue;
    (moving.contains(c->id) ? movingHosts : staticHosts).append(host);
  }
  // The picture: backdrop and the controls that stay, without the moving ones and the overlay.
  for (QGraphicsItem* h : std::as_const(movingHosts)) h->setVisible(false);
  m_dragLayer = QPixmap(viewport()->size() * devicePixelRatioF());
  m_dragLayer.setDevicePixelRatio(devicePixelRatioF());
  m_dragLayer.fill(backgroundBrush().color());
  {
    QPainter p(&m_dragLayer);
    m_renderingDragLayer = true;
    render(&p, QRectF(QPointF(0, 0), QSizeF(viewport()->size())), viewport()->rect());
    m_renderingDragLayer = false;
  }
  for (QGraphicsItem* h : std::as_const(movingHosts)) h->setVisible(true);
  for (QGraphicsItem* h : std::as_const(staticHosts)) h->setVisible(false);
  m_hiddenForDrag = staticHosts;
  m_dragLayerActive = true;
  resetCachedContent();
  viewport()->update();
}

void LayoutCanvas::endDragLayer() {
  if (!m_dragLayerActive) return;
  for (QGraphicsItem* h : std::as_const(m_hiddenForDrag)) h->setVisible(true);
  m_hiddenForDrag.clear();
  m_dragLayer = QPixmap();
  m_dragLayerActive = false;
  resetCachedContent();
  scheduleVisibleSetUpdate();
  viewport()->update();
}

void LayoutCanvas::drawForeground(QPainter* painter, const QRectF& rect) {
  QGraphicsView::drawForeground(painter, rect);
  if (!m_gestures || m_renderingDragLayer) return;
  // In canvas units, like the controls: the overlay scales with the view.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  for (const SelectionOverlayEntry& entry : m_gestures->selectionOverlay()) {
    const UIComponent& c = *entry.component;
    const QRectF box(c.x, c.y, c.width, c.height);
    QColor colour = kSelectionPrimary;
    double width = 2;
    if (entry.outline == SelectionOutline::isolated) {
      colour = kSelectionIsolated;
      width = 3;
    } else if (entry.outline == SelectionOutline::multi) {
      colour = kSelectionMulti;
    }
    painter->setPen(QPen(colour, width));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    painter->setPen(QPen(Qt::white, 1));
    painter->setBrush(kSelectionPrimary);
    const double h = kResizeHandleSize;
    for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
      painter->drawEllipse(QRectF(corner.x() - h / 2, corner.y() - h / 2, h, h));
    if (entry.hasLockChip) paintLockChip(*painter, c, entry.locked);
  }
  painter->restore();
}

void LayoutCanvas::paintLockChip(QPainter& painter, const UIComponent& c, bool locked) {
  const QString text = locked ? kLockedChipText : kUnlockedChipText;
  QFont font = theme::font(theme::kLabelSmall);
  font.setPixelSize(11);
  const QFontMetricsF metrics(font);
  const double iconSize = 14, gap = 4, padX = 8, padY = 4;
  const double w = padX + iconSize + gap + metrics.horizontalAdvance(text) + padX;
  const double h = std::max(iconSize, metrics.height()) + 2 * padY;
  const QRectF chip(c.x + (c.width - w) / 2, c.y + kLockChipTop, w, h);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme::withOpacity(Qt::black, 0.87));
  painter.drawRoundedRect(chip, std::min(16.0, h / 2), std::min(16.0, h / 2));
  const QColor accent = locked ? kLockedAccent : theme::withOpacity(Qt::white, 0.70);
  const QRectF icon(chip.left() + padX, chip.center().y() - iconSize / 2, iconSize, iconSize);
  const QString family = materialIconFontFamily();
  painter.setPen(accent);
  if (!family.isEmpty()) {
    QFont iconFont(family);
    iconFont.setPixelSize(int(iconSize));
    painter.setFont(iconFont);
    const char32_t glyph = locked ? kIconLock : kIconLockOpen;
    painter.drawText(icon, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
  }
  painter.setFont(font);
  painter.drawText(QRectF(icon.right() + gap, chip.top(), chip.right() - icon.right() - gap, chip.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event) {
  if (isEditMode() && editMousePress(event)) {
    event->accept();
    return;
  }
  QGraphicsView::mousePressEvent(event);
  // A press that no control took pans the page in run mode.
  if (!event->isAccepted() && !isEditMode() && event->button() == Qt::LeftButton && m_controller) {
    m_panning = true;
    m_panStart = event->position();
    m_panOrigin = m_controller->panOffset();
    event->accept();
  }
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (isEditMode() && editMouseMove(event)) {
    event->accept();
    return;
  }
  if (m_panning && m_controller) {
    m_controller->setPan(m_panOrigin + (event->position() - m_panStart));
    event->accept();
    return;
  }
  QGraphicsView::mouseMoveEvent(event);
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (isEditMode() && editMouseRelease(event)) {
    event->accept();
    return;
  }
  if (m_panning) {
    m_panning = false;
    event->accept();
    return;
  }
  QGraphicsView::mouseReleaseEvent(event);
}

void LayoutCanvas::wheelEvent(QWheelEvent* event) {
  if (isEditMode() && m_gestures) {
    if (m_gestures->pointerSignal(event->position(), -event->angleDelta().y())) event->accept();
    else event->ignore();
    return;
  }
  if (!isEditMode() && m_inputs.zoomSettings.wheelZoomEnabled() && m_controller) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) m_controller->setZoomAroundPoint(event->position(), m_controller->zoomLevel() + steps * kPanZoomStep);
    event->accept();
    return;
  }
  // Without free zoom the wheel scrolls the page as a drag pans it, so a page
  // taller or wider than the window reaches its last controls with a mouse
  // too; the run-mode limits stop it at the content's edge.
  if (!isEditMode() && m_controller) {
    const QPointF step = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                       : QPointF(event->angleDelta()) * kWheelPanPerUnit;
    if (!step.isNull()) {
      const QPointF before = m_controller->panOffset();
      m_controller->setPan(before + step);
      // A page already at its edge leaves the wheel to whatever holds it.
      if (m_controller->panOffset() != before) {
        event->accept();
        return;
      }
    }
  }
  event->ignore();
}

}  // namespace brelo::kx7
