#include "widgets/shell/navigator.h"

#include <algorithm>
#include <cmath>

#include <QElapsedTimer>
#include <QEvent>
#include <QKeySequence>
#include <QLinearGradient>
#include <QPointer>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/async_latch.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "widgets/elided_label.h"
#include "widgets/shell/app_bar_row.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace {

// The bar above a page: Back on the left, the title centred.
struct NavTopBar {
  QWidget* bar;
  QToolButton* back;
  ElidedLabel* title;
  AppBarRow* row;
};

// `backText` is the Back button's label; the starting view's bar, which
// never shows Back, passes none (see the Navigator's constructor).
NavTopBar makeNavTopBar(QWidget* parent, const QString& backText) {
  NavTopBar t{new QWidget(parent), nullptr, nullptr, nullptr};
  t.bar->setObjectName(QStringLiteral("navigatorTopBar"));
  t.bar->setAutoFillBackground(true);
  // The app bar: on the surface, its icons and Back in the bar's icon colour.
  const theme::AppBarTheme look = theme::appBarTheme();
  QPalette p = t.bar->palette();
  p.setColor(QPalette::Window, look.background);
  p.setColor(QPalette::WindowText, theme::kOnSurface);
  t.bar->setPalette(p);
  t.back = new QToolButton(t.bar);
  t.back->setObjectName(QStringLiteral("navigatorBack"));
  // The back arrow icon before "Back".
  t.back->setText(backText);
  t.back->setIcon(glyphIcon(kIconArrowBack, look.iconColor, 20));
  t.back->setIconSize(QSize(20, 20));
  t.back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  t.back->setAutoRaise(true);
  t.back->setFont(theme::font(theme::kLabelLarge));
  // Hidden on the root page, still holding its place so the title stays centred.
  QSizePolicy keep = t.back->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  t.back->setSizePolicy(keep);
  t.title = new ElidedLabel(t.bar);
  t.title->setObjectName(QStringLiteral("navigatorTitle"));
  t.title->setAlignment(Qt::AlignCenter);
  t.title->setFont(theme::font(theme::kTitleLarge, true));
  // The row keeps the title centred on the whole bar while there is room.
  t.row = new AppBarRow(t.bar, t.back, t.title);
  t.row->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  t.bar->setFixedHeight(t.bar->sizeHint().height());
  return t;
}

// The starting view's busy bar: the look of the style's busy progress bar
// (a shaded highlight bar under slanted light stripes that move one pixel a
// frame, 22 apart), drawn with fills and lines instead of antialiased
// outlines and thick strokes, so the first frame spends little on it. The
// progress bar underneath keeps the style's size.
class StartingBusyBar : public QProgressBar {
 public:
  explicit StartingBusyBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 0);
    setTextVisible(false);
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, [this] {
      const int step = int(m_clock.elapsed() * kStepsPerSecond / 1000 % kStripeGap);
      if (step == m_step) return;
      m_step = step;
      update();
    });
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QProgressBar::showEvent(event);
    m_clock.start();
    m_tick.start();
  }
  void hideEvent(QHideEvent* event) override {
    m_tick.stop();
    QProgressBar::hideEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width();
    const int h = height();
    const QColor highlight = palette().color(QPalette::Highlight);
    // The outline: the window's colour darkened, or the highlight's where that is darker.
    QColor outline = palette().color(QPalette::Window).darker(140);
    if (qGray(outline.rgb()) > qGray(highlight.darker(140).rgb())) outline = highlight.darker(140);
    const QColor light = highlight.lighter(120);

    QLinearGradient body(0, 0.5, 0, h - 0.5);
    body.setColorAt(0, light);
    body.setColorAt(1, highlight);
    p.fillRect(QRect(1, 1, w - 2, h - 2), body);

    // Stripes 9 wide, each from the bottom edge up and right across the bar
    // (h across, h + 3 up), as one repeating band across their direction.
    QColor stripe = light;
    stripe.setAlpha(120);
    QColor clear = stripe;
    clear.setAlpha(0);
    const double across = std::hypot(double(h), double(h + 3));
    const double nx = (h + 3) / across;
    const double ny = h / across;
    const double period = kStripeGap * nx;
    const QPointF centre(-h + m_step + 0.5, h + 0.5);
    const QPointF half(nx * period / 2, ny * period / 2);
    QLinearGradient stripes(centre - half, centre + half);
    stripes.setSpread(QGradient::RepeatSpread);
    const double outer = 0.5 - 5.0 / period;
    const double inner = 0.5 - 4.0 / period;
    stripes.setColorAt(0, clear);
    stripes.setColorAt(outer, clear);
    stripes.setColorAt(inner, stripe);
    stripes.setColorAt(1 - inner, stripe);
    stripes.setColorAt(1 - outer, clear);
    stripes.setColorAt(1, clear);
    p.fillRect(QRect(2, 2, w - 4, h - 4), stripes);

    // A faint light line inside the outline, then the outline with its
    // corners rounded by half-covered pixels. Each edge is filled on its own:
    // the paint engine hands a fill of 96 or more runs to its thread pool,
    // and the threads would cost the first frame more than the fill.
    const auto frame = [&p, w, h](int in, const QColor& c) {
      p.fillRect(QRect(2, in, w - 4, 1), c);
      p.fillRect(QRect(2, h - 1 - in, w - 4, 1), c);
      p.fillRect(QRect(in, 2, 1, h - 4), c);
      p.fillRect(QRect(w - 1 - in, 2, 1, h - 4), c);
    };
    frame(1, QColor(255, 255, 255, 50));
    frame(0, outline);
    QColor corner = outline;
    corner.setAlpha(150);
    p.setPen(corner);
    const QPoint corners[] = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}, {1, 0},     {0, 1},
                              {w - 2, 0}, {w - 1, 1}, {0, h - 2}, {1, h - 1}, {w - 1, h - 2}, {w - 2, h - 1}};
    p.drawPoints(corners, 12);
  }

 private:
  static constexpr int kStripeGap = 22;
  static constexpr int kStepsPerSecond = 60;
  QTimer m_tick;
  QElapsedTimer m_clock;
  int m_step = 0;
};

}  // namespace

struct Navigator::Entry {
  QString name;
  QPointer<Page> page;
  QWidget* frame = nullptr;
  NavTopBar top{};
  bool leaving = false;
  struct Wait {
    AsyncLatch closed;
    RouteResult result;
  };
  std::shared_ptr<Wait> wait = std::make_shared<Wait>();
};

Navigator::Navigator(QWidget* parent) : QWidget(parent), m_stackWidget(new QStackedWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_stackWidget);

  m_starting = new QWidget(m_stackWidget);
  m_starting->setObjectName(QStringLiteral("navigatorStarting"));
  m_stackWidget->addWidget(m_starting);

  EscapeLayer::watchPresses();
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    // What is on top of the page (a sheet, a list, a dialog) closes first,
    // and only that.
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (EscapeLayer::closeTop(window())) return;
      startDetached(pop(), QStringLiteral("back"));
    });
  }
}

void Navigator::fillStartingView() {
  if (m_startingFilled) return;
  m_startingFilled = true;
  auto* col = new QVBoxLayout(m_starting);
  col->setContentsMargins(0, 0, 0, 0);
  // Back is hidden here and only holds the bar's height (one line of its
  // font) and the title's centre, neither of which depends on its label: an
  // empty one spares the first frame shaping text in a font it never draws.
  NavTopBar top = makeNavTopBar(m_starting, QString());
  top.back->hide();
  top.title->setFullText(QStringLiteral("Brelo"));
  col->addWidget(top.bar);
  col->addStretch(1);
  auto* spinner = new StartingBusyBar(m_starting);
  spinner->setObjectName(QStringLiteral("navigatorSpinner"));
  spinner->setFixedWidth(160);
  col->addWidget(spinner, 0, Qt::AlignCenter);
  col->addStretch(1);
}

bool Navigator::event(QEvent* event) {
  // Polished just before it first shows, while its children can still show with it.
  if (event->type() == QEvent::Polish && m_stack.empty()) fillStartingView();
  return QWidget::event(event);
}

Navigator::~Navigator() {
  // Whoever still waits for a page hears that it closed without a result.
  for (auto& e : m_stack) {
    if (e->page) e->page->context()->setMounted(false);
    e->wait->closed.open();
  }
}

Navigator* Navigator::of(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* nav = qobject_cast<Navigator*>(w)) return nav;
  return nullptr;
}

void Navigator::setRoutes(QList<NavigatorRoute> routes) { m_routes = std::move(routes); }

bool Navigator::hasRoute(const QString& name) const {
  const QString n = normalizedRouteName(name);
  for (const NavigatorRoute& r : m_routes)
    if (r.name == n) return true;
  return false;
}

QCoro::Task<RouteResult> Navigator::pushNamed(QString name, RouteArgs args) {
  const QString n = normalizedRouteName(name);
  const NavigatorRoute* route = nullptr;
  for (const NavigatorRoute& r : m_routes)
    if (!n.isEmpty() && r.name == n) route = &r;
  Page* page = route && route->build ? route->build() : nullptr;
  if (!page) {
    debugLog(QStringLiteral("Navigator: no page for route \"%1\"").arg(name));
    showRSnackbar(QString::fromLatin1(kPageNotFound) + name);
    co_return std::nullopt;
  }
  RouteResult result = co_await pushEntry(page, n, std::move(args));
  co_return result;
}

QCoro::Task<RouteResult> Navigator::pushPage(Page* page, RouteArgs args) {
  if (!page) co_return std::nullopt;
  RouteResult result = co_await pushEntry(page, QString(), std::move(args));
  co_return result;
}

QCoro::Task<RouteResult> Navigator::pushEntry(Page* page, QString name, RouteArgs args) {
  auto entry = std::make_unique<Entry>();
  entry->name = name;
  entry->page = page;
  std::shared_ptr<Entry::Wait> wait = entry->wait;
  Entry& e = *entry;
  e.frame = new QWidget(m_stackWidget);
  auto* col = new QVBoxLayout(e.frame);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  page->setParent(e.frame);
  col->addWidget(page, 1);
  QPointer<Page> guard(page);
  connect(page, &QWidget::windowTitleChanged, this, [this, guard] {
    const int i = indexOf(guard);
    if (i >= 0) updateTopBar(*m_stack[size_t(i)]);
  });
  m_stack.push_back(std::move(entry));
  m_stackWidget->addWidget(e.frame);
  page->context()->setMounted(true);
  updateTopBar(e);
  showTop();
  page->start(args);
  if (guard) {
    const int i = indexOf(guard);
    if (i >= 0) updateTopBar(*m_stack[size_t(i)]);
  }
  co_await wait->closed.wait();
  co_return RouteResult(wait->result);
}

void Navigator::ensureTopBar(Entry& e) {
  if (e.top.bar || !e.page) return;
  e.top = makeNavTopBar(e.frame, QString::fromLatin1(kBackLabel));
  static_cast<QVBoxLayout*>(e.frame->layout())->insertWidget(0, e.top.bar);
  if (QWidget* actions = e.page->topBarActions()) {
    // The page's buttons at the end of the bar.
    actions->setParent(e.top.bar);
    e.top.row->setTrailing(actions);
    actions->show();
  }
  connect(e.top.back, &QToolButton::clicked, this, [this] { startDetached(pop(), QStringLiteral("back")); });
}

void Navigator::updateTopBar(Entry& entry) {
  if (!entry.page) return;
  const bool own = entry.page->property(kOwnTopBarProperty).toBool();
  if (own && !entry.top.bar) return;
  ensureTopBar(entry);
  entry.top.bar->setVisible(!own);
  entry.top.title->setFullText(entry.page->title());
  // The cut text may stay the same while the whole one, which places it, changed.
  entry.top.title->updateGeometry();
  const QVariant titleFont = entry.page->property(kTopBarTitleFontProperty);
  if (titleFont.canConvert<QFont>()) entry.top.title->setFont(titleFont.value<QFont>());
  entry.top.back->setVisible(indexOf(entry.page) > 0);
}

int Navigator::indexOf(const Page* page) const {
  if (!page) return -1;
  for (size_t i = 0; i < m_stack.size(); ++i)
    if (m_stack[i]->page == page) return static_cast<int>(i);
  return -1;
}

void Navigator::showTop() {
  if (m_stack.empty()) fillStartingView();
  m_stackWidget->setCurrentWidget(m_stack.empty() ? m_starting : m_stack.back()->frame);
  Q_EMIT currentChanged();
}

QCoro::Task<bool> Navigator::pop(RouteResult result) {
  if (m_stack.size() < 2) co_return false;
  Entry& top = *m_stack.back();
  if (top.leaving || !top.page) co_return false;
  top.leaving = true;
  QPointer<Navigator> self(this);
  QPointer<Page> page = top.page;
  bool allowed = false;
  try {
    allowed = co_await page->mayLeave();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Navigator: leaving the page failed: %1").arg(QString::fromUtf8(e.what())));
  }
  if (!self || !page) co_return false;
  const int i = indexOf(page);
  if (i < 0) co_return false;
  if (!allowed) {
    m_stack[size_t(i)]->leaving = false;
    co_return false;
  }
  removeEntry(size_t(i), result);
  co_return true;
}

QCoro::Task<void> Navigator::popUntil(QString name) {
  const QString target = normalizedRouteName(name);
  QPointer<Navigator> self(this);
  while (self && m_stack.size() > 1 && m_stack.back()->name != target) {
    const bool popped = co_await pop();
    if (!popped) co_return;
  }
}

void Navigator::removeEntry(size_t index, const RouteResult& result) {
  std::unique_ptr<Entry> entry = std::move(m_stack[index]);
  m_stack.erase(m_stack.begin() + static_cast<std::ptrdiff_t>(index));
  m_stackWidget->removeWidget(entry->frame);
  entry->frame->hide();
  if (entry->page) {
    entry->page->context()->setMounted(false);
    entry->page->handleLeft(result);
  }
  entry->frame->deleteLater();
  if (!m_stack.empty()) updateTopBar(*m_stack.back());
  showTop();
  entry->wait->result = result;
  entry->wait->closed.open();
}

QString Navigator::currentRouteName() const { return m_stack.empty() ? QString() : m_stack.back()->name; }

QList<Page*> Navigator::pages() const {
  QList<Page*> pages;
  for (const std::unique_ptr<Entry>& entry : m_stack)
    if (entry->page) pages.push_back(entry->page.data());
  return pages;
}

Page* Navigator::currentPage() const { return m_stack.empty() ? nullptr : m_stack.back()->page.data(); }

}  // namespace brelo
