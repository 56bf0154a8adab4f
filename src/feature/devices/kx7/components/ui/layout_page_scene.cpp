#include "feature/devices/kx7/components/ui/layout_page_scene.h"

#include <algorithm>
#include <limits>

#include <QPixmapCache>
#include <QSet>

namespace brelo::kx7 {

namespace {
constexpr int kControlCacheKb = 96 * 1024;
}  // namespace

LayoutPageScene::LayoutPageScene(ControlEnvironmentPtr environment, QList<ComponentPtr> components, QObject* parent)
    : QGraphicsScene(parent), m_environment(std::move(environment)), m_components(std::move(components)) {
  setItemIndexMethod(QGraphicsScene::NoIndex);
  // Every control keeps its drawing in the pixmap cache; Qt's default 10 MB
  // holds about 400 buttons, so a full page would redraw them all each frame.
  if (QPixmapCache::cacheLimit() < kControlCacheKb) QPixmapCache::setCacheLimit(kControlCacheKb);
  restack();
  for (const auto& c : std::as_const(m_components))
    if (c && m_byId.value(c->id) == c && !m_hosts.contains(c->id)) mount(c);
  if (m_environment && !m_environment->isEditMode) {
    m_layer = new PagePaintLayer([this] { return hostsByZ(); });
    m_layer->setZValue(std::numeric_limits<qreal>::lowest());
    addItem(m_layer);
    m_layer->setArea(sceneRect());
    connect(this, &QGraphicsScene::sceneRectChanged, this, [this](const QRectF& area) {
      if (m_layer) m_layer->setArea(area);
    });
  }
}

LayoutPageScene::~LayoutPageScene() {
  // The picture goes first: the hosts and controls the scene deletes next
  // must not reach it.
  delete m_layer;
  m_layer = nullptr;
}

QList<ComponentHostItem*> LayoutPageScene::hostsByZ() const {
  QList<ComponentHostItem*> hosts;
  hosts.reserve(m_hosts.size());
  for (const auto& c : std::as_const(m_components))
    if (ComponentHostItem* h = c ? m_hosts.value(c->id) : nullptr; h && h->component() == c) hosts.append(h);
  std::stable_sort(hosts.begin(), hosts.end(),
                   [](const ComponentHostItem* a, const ComponentHostItem* b) { return a->zValue() < b->zValue(); });
  return hosts;
}

void LayoutPageScene::invalidatePageLayer() {
  if (m_layer) m_layer->invalidate();
}

void LayoutPageScene::controlChanged(RuntimeControlItem* control, bool redrawOnly) {
  if (!m_layer) return;
  // A live control redraws over the picture; the picture stays as it is.
  if (redrawOnly && control && !control->isPaintedByPage() && control->isLive()) return;
  m_layer->invalidate();
}

bool LayoutPageScene::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
      invalidatePageLayer();
      break;
    default:
      break;
  }
  return QGraphicsScene::event(event);
}

void LayoutPageScene::restack() {
  // A repeated id keeps the control of its first component in page order.
  QList<ComponentPtr> byZ;
  byZ.reserve(m_components.size());
  m_byId.clear();
  for (const auto& c : std::as_const(m_components)) {
    if (!c || m_byId.contains(c->id)) continue;
    m_byId.insert(c->id, c);
    byZ.append(c);
  }
  std::stable_sort(byZ.begin(), byZ.end(), [](const ComponentPtr& a, const ComponentPtr& b) { return a->zIndex < b->zIndex; });
  m_z.clear();
  qreal z = 0;
  for (const auto& c : std::as_const(byZ)) m_z.insert(c->id, z++);
}

void LayoutPageScene::syncComponents(const QList<ComponentPtr>& components) {
  m_components = components;
  restack();
  for (auto it = m_hosts.begin(); it != m_hosts.end();) {
    const ComponentPtr live = m_byId.value(it.key());
    if (!live) {
      delete it.value();
      it = m_hosts.erase(it);
      invalidatePageLayer();
      continue;
    }
    if (it.value()->component() != live) {
      // Replaced by an updated copy: a new control for the new object.
      delete it.value();
      it = m_hosts.erase(it);
      invalidatePageLayer();
      continue;
    }
    it.value()->setZValue(m_z.value(it.key()));
    it.value()->syncGeometry();
    ++it;
  }
  for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it)
    if (!m_hosts.contains(it.key())) mount(it.value());
}

void LayoutPageScene::mount(const ComponentPtr& c) {
  auto* host = new ComponentHostItem(c, RuntimeControlBuilder::build(m_environment, c, m_components));
  host->setZValue(m_z.value(c->id));
  addItem(host);
  m_hosts.insert(c->id, host);
  invalidatePageLayer();
}

void LayoutPageScene::setMounted(const QSet<QString>& ids) {
  for (auto it = m_hosts.begin(); it != m_hosts.end();) {
    if (ids.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    it = m_hosts.erase(it);
    invalidatePageLayer();
  }
  for (const QString& id : ids) {
    if (m_hosts.contains(id)) continue;
    if (const ComponentPtr c = m_byId.value(id)) mount(c);
  }
}

void LayoutPageScene::configureView(QGraphicsView& view) {
  view.setFrameShape(QFrame::NoFrame);
  view.setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
  view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LayoutPageScene::syncGeometry(const QString& componentId) {
  if (ComponentHostItem* h = host(componentId)) h->syncGeometry();
}

void LayoutPageScene::rebuildControl(const QString& componentId) {
  if (ComponentHostItem* h = host(componentId))
    h->setControl(RuntimeControlBuilder::build(m_environment, h->component(), m_components));
  invalidatePageLayer();
}

}  // namespace brelo::kx7
