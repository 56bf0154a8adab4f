#include "widgets/remote_scene/remote_scene_scaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/elided_label.h"
#include "widgets/remote_scene/remote_pane_canvas.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kEmbeddedTitleSize = 13;
constexpr int kWideLeftShare = 5;
constexpr int kWideRightShare = 4;
constexpr int kCanvasShare = 6;
constexpr int kSourcesShare = 4;

QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* s = new QScrollArea(parent);
  s->setFrameShape(QFrame::NoFrame);
  s->setWidgetResizable(true);
  s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  s->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  if (content) s->setWidget(content);
  return s;
}

bool sameClass(const RemoteSceneLayoutInfo& a, const RemoteSceneLayoutInfo& b) {
  return a.compact == b.compact && a.wide == b.wide && a.pad == b.pad && a.gap == b.gap &&
         a.canvasMaxHeight() == b.canvasMaxHeight();
}

}  // namespace

RemoteSceneScaffold::RemoteSceneScaffold(QString title, bool embedded, ActionsBuilder actions, SlotsBuilder slotsBuilder,
                                         QWidget* parent)
    : QWidget(parent), m_titleText(std::move(title)), m_embedded(embedded), m_actions(std::move(actions)),
      m_slots(std::move(slotsBuilder)) {
  setObjectName(QStringLiteral("remoteSceneScaffold"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  if (!m_embedded) {
    m_appBar = new QWidget(this);
    m_appBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(theme::kSpacing, 0, theme::kSpacingSmall, 0);
    // The title takes the bar's free width and is cut only where that ends.
    auto* title = new ElidedLabel(m_appBar);
    title->setFont(theme::font(theme::kTitleLarge, true));
    title->setFullText(m_titleText);
    m_title = title;
    bar->addWidget(m_title, 1);
    if (m_actions)
      for (QWidget* w : m_actions(m_appBar, false)) bar->addWidget(w);
    col->addWidget(m_appBar);
  }
  m_body = new QWidget(this);
  col->addWidget(m_body, 1);
}

void RemoteSceneScaffold::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int barH = m_appBar ? m_appBar->height() : 0;
  const RemoteSceneLayoutInfo next = RemoteSceneLayoutInfo::fromConstraints(width(), height() - barH);
  // The arrangement switches as soon as the body crosses a threshold.
  if (!m_built || !sameClass(next, m_info)) {
    m_info = next;
    rebuild();
  } else {
    m_info = next;
  }
}

void RemoteSceneScaffold::refresh() { rebuild(); }

void RemoteSceneScaffold::useHostBar(QWidget* host) {
  if (m_embedded || !host) return;
  m_hostBar = host;
  if (!m_hostBar->layout()) {
    auto* row = new QHBoxLayout(m_hostBar);
    row->setContentsMargins(0, 0, 0, 0);
    // The bar's icon buttons carry their own padding; a gap on top of it
    // would take the width the title needs on a narrow window.
    row->setSpacing(0);
  }
  delete m_appBar;
  m_appBar = nullptr;
  m_title = nullptr;
  buildHostActions();
}

void RemoteSceneScaffold::buildHostActions() {
  QLayout* row = m_hostBar ? m_hostBar->layout() : nullptr;
  if (!row) return;
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (m_actions)
    for (QWidget* w : m_actions(m_hostBar, false)) row->addWidget(w);
}

void RemoteSceneScaffold::rebuild() {
  m_built = true;
  // The toolbar follows the page's state (busy, refresh) like the body.
  if (m_hostBar) buildHostActions();
  // A fresh body each time: the page hands new slot widgets for the class.
  auto* body = new QWidget(this);
  static_cast<QVBoxLayout*>(layout())->replaceWidget(m_body, body);
  m_body->deleteLater();
  m_body = body;
  const RemoteSceneLayoutInfo& info = m_info;
  const int pad = int(info.pad), gap = int(info.gap);
  const RemoteSceneSlots s = m_slots ? m_slots(body, info) : RemoteSceneSlots{};
  // The old body goes later, so its canvas still shows what the new one
  // fades from.
  auto* canvas = qobject_cast<RemotePaneCanvas*>(s.canvas);
  if (auto* before = qobject_cast<RemotePaneCanvas*>(m_canvas.data()); canvas && before) canvas->continueFrom(*before);
  m_canvas = s.canvas;
  QWidget* titleRow = nullptr;
  if (m_embedded) {
    titleRow = new QWidget(body);
    auto* row = new QHBoxLayout(titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new ElidedLabel(titleRow);
    QFont f = theme::font(kEmbeddedTitleSize, true);
    title->setFont(f);
    title->setFullText(m_titleText);
    row->addWidget(title, 1);
    if (m_actions)
      for (QWidget* w : m_actions(titleRow, true)) row->addWidget(w);
    m_title = title;
  }
  auto addTop = [&](QVBoxLayout* col) {
    if (titleRow) {
      col->addWidget(titleRow);
      col->addSpacing(gap);
    }
    if (s.banner) {
      col->addWidget(s.banner);
      col->addSpacing(gap);
    }
    if (s.layoutBar) col->addWidget(s.layoutBar);
  };
  if (info.wide) {
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(pad, gap, pad, gap);
    outer->setSpacing(pad);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    addTop(left);
    left->addSpacing(gap);
    if (s.canvas) left->addWidget(s.canvas, 1);  // the canvas centres its own box
    else left->addStretch(1);
    left->addSpacing(gap);
    if (s.stagedBar) left->addWidget(s.stagedBar);
    outer->addLayout(left, kWideLeftShare);
    auto* right = scrolling(s.sources, body);
    right->setContentsMargins(pad / 2, 0, pad / 2, 0);
    outer->addWidget(right, kWideRightShare);
    return;
  }
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* top = new QVBoxLayout;
  top->setContentsMargins(pad, gap, pad, 0);
  top->setSpacing(0);
  addTop(top);
  col->addLayout(top);
  auto* canvasRegion = new QVBoxLayout;
  canvasRegion->setContentsMargins(pad, gap, pad, gap);
  if (s.canvas) canvasRegion->addWidget(s.canvas, 1);
  col->addLayout(canvasRegion, kCanvasShare);
  auto* sources = scrolling(s.sources, body);
  auto* sourcesRegion = new QVBoxLayout;
  sourcesRegion->setContentsMargins(pad, 0, pad, gap);
  sourcesRegion->addWidget(sources);
  col->addLayout(sourcesRegion, kSourcesShare);
  if (s.stagedBar) {
    auto* strip = new QWidget(body);
    strip->setObjectName(QStringLiteral("stagedStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#stagedStrip { background: %1; }").arg(theme::kPrimaryContainer.name()));
    auto* sl = new QVBoxLayout(strip);
    sl->setContentsMargins(pad, gap, pad, gap);
    sl->addWidget(s.stagedBar);
    col->addWidget(strip);
  }
}

}  // namespace brelo
