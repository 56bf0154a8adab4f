#include "feature/home_list/ui/my_home_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "common/controller_registry.h"
#include "data/device_data.h"
#include "feature/home_list/home_constants.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/empty_home_widget.h"
#include "feature/home_list/ui/home_logo.h"
#include "widgets/device_tile/tile_painter.h"
#include "widgets/icon_font.h"
#include "common/network_info.h"
#include "services/net/local_ipv4.h"
#include "ui_pages/permission/permission_prompts.h"
#include "widgets/icon_names.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// A turning progress ring.
class HomeBusyRing : public QWidget {
 public:
  explicit HomeBusyRing(QWidget* parent) : QWidget(parent) {
    setFixedSize(40, 40);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
      m_angle = (m_angle + 24) % 360;
      update();
    });
  }

 protected:
  void showEvent(QShowEvent*) override { m_timer.start(); }
  void hideEvent(QHideEvent*) override { m_timer.stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // The faint track, 4 wide on the circle through r, as a radial fill with
    // one-pixel soft edges: a stroked circle makes the paint engine hand its
    // many edge runs to its thread pool, which costs the first frame more
    // than the drawing.
    const QColor track = theme::withOpacity(theme::kPrimary, 0.25);
    const QColor clear = theme::withOpacity(theme::kPrimary, 0.0);
    const double inner = r.width() / 2 - 2;
    const double outer = r.width() / 2 + 2;
    const double reach = outer + 1;
    QRadialGradient ring(r.center(), reach);
    ring.setColorAt(0, clear);
    ring.setColorAt((inner - 0.5) / reach, clear);
    ring.setColorAt((inner + 0.5) / reach, track);
    ring.setColorAt((outer - 0.5) / reach, track);
    ring.setColorAt((outer + 0.5) / reach, clear);
    ring.setColorAt(1, clear);
    p.fillRect(rect(), ring);
    p.setPen(QPen(theme::kPrimary, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -m_angle * 16, 100 * 16);
  }

 private:
  QTimer m_timer;
  int m_angle = 90;
};

// The mean colour of a picture's top row (the surface colour without one).
QColor topEdgeColour(const QPixmap& picture) {
  if (picture.isNull()) return theme::kSurface;
  const QImage row = picture.toImage().copy(0, 0, picture.width(), 1).convertToFormat(QImage::Format_RGB32);
  qint64 r = 0, g = 0, b = 0;
  for (int x = 0; x < row.width(); ++x) {
    const QRgb c = row.pixel(x, 0);
    r += qRed(c);
    g += qGreen(c);
    b += qBlue(c);
  }
  const qint64 n = qMax(1, row.width());
  return QColor(int(r / n), int(g / n), int(b / n));
}

class HomeGlyphButton : public QToolButton {
 public:
  HomeGlyphButton(tile_paint::Glyph glyph, const QString& tip, QWidget* parent) : QToolButton(parent), m_glyph(glyph) {
    setToolTip(tip);
    setAccessibleName(tip);
    setAutoRaise(true);
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (underMouse() || isDown()) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(theme::withOpacity(theme::kOnSurface, isDown() ? 0.2 : 0.1));
      p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    tile_paint::paintGlyph(p, QRectF(rect()).adjusted(9, 9, -9, -9), m_glyph, theme::kOnSurface);
  }

 private:
  tile_paint::Glyph m_glyph;
};

}  // namespace

MyHomePage::MyHomePage(QWidget* parent) : Page(parent), m_controller(new HomePageController(this)) {
  using namespace home_text;
  ControllerRegistry::put(m_controller);
  m_controller->localNetworkCheck = []() -> QCoro::Task<QString> {
    const QString answer = co_await triggerLocalNetworkPermission();
    // Devices are reached over a local network: with no LAN address there is none.
    if (answer == QLatin1String(kPermissionSuccess) && localIpv4NicsNow(false).isEmpty())
      co_return QString::fromLatin1(kPermissionFailure);
    co_return answer;
  };
  m_controller->networkFailureBar = [](QPointer<PageContext> context) -> QCoro::Task<void> {
    if (context) co_await showPermissionSnackBar(QString::fromUtf8(permission_text::kCallerMessage), context.data());
  };
  setWindowTitle(QStringLiteral("Brelo"));
  // The home page draws its own app bar (logo, catalogue, add, menu).
  setProperty(kOwnTopBarProperty, true);
  // paintEvent covers every pixel (the surface, or the picture and the colour
  // above it): the window is not filled under the page first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildAppBar());

  m_stack = new QStackedWidget(this);
  m_blank = new QWidget(m_stack);
  m_spinner = centred(new HomeBusyRing(nullptr), QString());
  // The storage banner, the single-device placeholder, the empty home and the
  // list are built when the page first needs them, so the first frame neither
  // builds nor styles them (nor resolves their fonts).
  for (QWidget* w : {m_blank, m_spinner}) m_stack->addWidget(w);
  layout->addWidget(m_stack, 1);

  connect(m_controller, &HomePageController::mainChanged, this, &MyHomePage::redraw);
  connect(m_controller, &HomePageController::deviceListChanged, this, &MyHomePage::redraw);
  redraw();
}

MyHomePage::~MyHomePage() { ControllerRegistry::remove(m_controller); }

QString MyHomePage::title() const { return windowTitle(); }

EmptyHomeWidget* MyHomePage::emptyHome() {
  if (!m_empty) {
    m_empty = new EmptyHomeWidget(m_controller, m_stack);
    m_stack->addWidget(m_empty);
  }
  return m_empty;
}

QWidget* MyHomePage::placeholder() {
  if (!m_placeholder) {
    m_placeholder = centred(new HomeBusyRing(nullptr), QString::fromUtf8(home_text::kOpeningDevice));
    m_stack->addWidget(m_placeholder);
  }
  return m_placeholder;
}

QLabel* MyHomePage::banner() {
  if (!m_banner) {
    m_banner = new QLabel(QString::fromUtf8(home_text::kStorageFallback), this);
    m_banner->setWordWrap(true);
    m_banner->setFont(theme::font(theme::kBodyMedium, true));
    m_banner->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
    m_banner->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                                .arg(theme::kWarning.name(), theme::kOnPrimary.name()));
    m_banner->setVisible(false);
    // Between the app bar and the body.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_banner);
  }
  return m_banner;
}

DeviceListWidget* MyHomePage::deviceList() {
  if (!m_list) {
    m_list = new DeviceListWidget(m_controller, m_stack);
    m_stack->addWidget(m_list);
  }
  return m_list;
}

void MyHomePage::start(const RouteArgs& args) {
  Q_UNUSED(args);
  const auto& atLaunch = HomePageController::shellHooks().singleDeviceModeAtLaunch;
  m_controller->startHome(context(), atLaunch ? atLaunch() : false);
  redraw();
  // The background picture is a large image: decoded after the first frame,
  // so the page shows at once.
  m_backgroundWanted = true;
  if (m_firstFrameDrawn) afterFirstFrame();
}

void MyHomePage::afterFirstFrame() {
  if (m_afterFirstFrameQueued) return;
  m_afterFirstFrameQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_afterFirstFrameQueued = false;
    buildMenu();
    if (m_backgroundWanted && m_background.isNull()) {
      m_background.load(Assets::path(QString::fromUtf8(home_text::kBackgroundAsset)));
      m_backgroundTop = topEdgeColour(m_background);
      update();
    }
  });
}

QWidget* MyHomePage::centred(QWidget* inner, const QString& text) {
  auto* w = new QWidget(m_stack);
  auto* v = new QVBoxLayout(w);
  v->addStretch(1);
  inner->setParent(w);
  v->addWidget(inner, 0, Qt::AlignHCenter);
  if (!text.isEmpty()) {
    auto* label = new QLabel(text, w);
    label->setFont(theme::font(theme::kBodyLarge));
    label->setAlignment(Qt::AlignCenter);
    v->addSpacing(theme::kSpacing);
    v->addWidget(label);
  }
  v->addStretch(1);
  return w;
}

QWidget* MyHomePage::buildAppBar() {
  using namespace home_text;
  m_appBar = new QWidget(this);
  m_appBar->setObjectName(QStringLiteral("homeAppBar"));
  // Filled from its palette: a style sheet of its own would restyle the bar
  // and every button on it once more before the first frame.
  m_appBar->setAutoFillBackground(true);
  QPalette fill = m_appBar->palette();
  fill.setColor(QPalette::Window, theme::appBarTheme().background);
  m_appBar->setPalette(fill);
  m_appBar->setFixedHeight(56);
  auto* bar = new QHBoxLayout(m_appBar);
  bar->setContentsMargins(theme::kSpacingSmall, 0, theme::kSpacingSmall, 0);

  m_logo = new QToolButton(m_appBar);
  m_logo->setAutoRaise(true);
  m_logo->setToolTip(QString::fromUtf8(kAbout));
  m_logo->setCursor(Qt::PointingHandCursor);
  const QPixmap logo = HomeLogo::barPixmap();
  if (logo.isNull()) {
    m_logo->setText(QStringLiteral("Brelo"));
    m_logo->setFont(theme::font(theme::kTitleLarge, true));
  } else {
    m_logo->setIcon(QIcon(logo));
    m_logo->setIconSize(HomeLogo::kBarIconSize);
  }
  bar->addWidget(m_logo);
  bar->addStretch(1);

  m_catalog = new HomeGlyphButton(tile_paint::Glyph::reader, QString::fromUtf8(kCatalog), m_appBar);
  m_add = new HomeGlyphButton(tile_paint::Glyph::add, QString::fromUtf8(kAddDevice), m_appBar);
  m_menu = new HomeGlyphButton(tile_paint::Glyph::menu, QStringLiteral("Menu"), m_appBar);
  bar->addWidget(m_catalog);
  bar->addWidget(m_add);
  bar->addWidget(m_menu);

  // The menu is made just after the first frame; nothing can open it sooner.
  m_menu->setPopupMode(QToolButton::InstantPopup);

  connect(m_logo, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->showAbout(), QStringLiteral("home about")); });
  connect(m_catalog, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->openCatalog(context()), QStringLiteral("home catalog")); });
  connect(m_add, &QToolButton::clicked, this,
          [this] { startDetached(m_controller->onPressAdd(), QStringLiteral("home add")); });
  return m_appBar;
}

void MyHomePage::buildMenu() {
  using namespace home_text;
  if (m_menu->menu()) return;
  auto* menu = new QMenu(m_menu);
  // Each entry with its Material glyph: info, slideshow, network check,
  // language, build and settings.
  struct Entry {
    const char* label;
    HomePagePopupMenu entry;
    ushort glyph;
  };
  const Entry entries[] = {{kMenuAbout, HomePagePopupMenu::about, kIconInfoOutline},
                           {kMenuDemo, HomePagePopupMenu::demo, kIconSlideshow},
                           {kMenuNetworkTest, HomePagePopupMenu::notification, kIconNetworkCheck},
                           {kMenuWebConfig, HomePagePopupMenu::webConfig, kIconLanguage},
                           {kMenuTools, HomePagePopupMenu::tools, kIconBuild},
                           {kMenuAppSettings, HomePagePopupMenu::appSettings, kIconSettings}};
  for (const auto& [label, entry, glyph] : entries) {
    QAction* action = menu->addAction(glyphIcon(glyph, theme::popupMenuTheme().text, 20), QString::fromUtf8(label));
    const HomePagePopupMenu which = entry;
    connect(action, &QAction::triggered, this, [this, which] {
      startDetached(m_controller->onMenu(which, context()), QStringLiteral("home menu"));
    });
  }
  m_menu->setMenu(menu);
}

bool MyHomePage::bannerShown() const { return m_banner && !m_banner->isHidden(); }
bool MyHomePage::listActionsShown() const { return !m_catalog->isHidden() && !m_add->isHidden(); }

void MyHomePage::redraw() {
  const bool actions = m_controller->showsListActions();
  m_catalog->setVisible(actions);
  m_add->setVisible(actions);
  const bool fallback = DeviceData::storageFallbackMode().value();
  if (fallback || m_banner) banner()->setVisible(fallback);

  Body body = Body::blank;
  if (m_controller->obscureHomeForSingleDeviceEntry) {
    body = Body::placeholder;
  } else {
    switch (m_controller->listGate()) {
      case HomeListGate::spinner:
        body = Body::spinner;
        break;
      case HomeListGate::emptyState:
        body = Body::emptyState;
        break;
      case HomeListGate::none:
        body = m_controller->visibleDevices.isEmpty() ? Body::blank : Body::list;
        break;
    }
  }
  m_body = body;
  switch (body) {
    case Body::blank: m_stack->setCurrentWidget(m_blank); break;
    case Body::spinner: m_stack->setCurrentWidget(m_spinner); break;
    case Body::emptyState: m_stack->setCurrentWidget(emptyHome()); break;
    case Body::list: m_stack->setCurrentWidget(deviceList()); break;
    case Body::placeholder: m_stack->setCurrentWidget(placeholder()); break;
  }
}

void MyHomePage::paintEvent(QPaintEvent*) {
  if (!m_firstFrameDrawn) {
    m_firstFrameDrawn = true;
    afterFirstFrame();
  }
  QPainter p(this);
  if (m_background.isNull() || width() <= 0) {
    p.fillRect(rect(), theme::kSurface);
    return;
  }
  // Fitted to the width, at the bottom. On a page taller than the picture
  // the space above it takes the colour of its top edge: the plain surface
  // there would be a band between the app bar and the picture.
  const int h = m_background.height() * width() / qMax(1, m_background.width());
  if (h < height()) p.fillRect(QRect(0, 0, width(), height() - h), m_backgroundTop);
  p.drawPixmap(QRect(0, height() - h, width(), h), m_background);
}

}  // namespace brelo
