#include "feature/devices/kx7/device_panel/ui/device_panel_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx7/device_panel/device_panel_constants.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/shell/escape_layer.h"
#include "widgets/shell/navigator.h"
#include "widgets/shell/page.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr int kCloseGlyphSize = 24;

DevicePanelPages::Builder& panelPageBuilder() {
  static DevicePanelPages::Builder builder;
  return builder;
}

// A one-line label that ellipsises at the right instead of growing the header.
class PanelTitleLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    updateElided();
  }
  QString fullText() const { return m_full; }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    updateElided();
  }

 private:
  void updateElided() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
  QString m_full;
};

QLabel* panelCentredLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodyMedium));
  return label;
}

QWidget* panelCentredSpinner(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("devicePanelBodySpinner"));
  auto* layout = new QVBoxLayout(box);
  layout->addStretch(1);
  auto* spinner = new CircularSpinner(box);
  spinner->setColor(theme::kPrimary);
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  layout->addStretch(1);
  return box;
}

}  // namespace

void DevicePanelPages::setBuilder(Builder builder) { panelPageBuilder() = std::move(builder); }

Page* DevicePanelPages::build(const QString& route) {
  const Builder& b = panelPageBuilder();
  return b ? b(route) : nullptr;
}

DevicePanelOverlay::DevicePanelOverlay(DevicePanelHost* host, QWidget* parent) : QWidget(parent), m_host(host) {
  setObjectName(QStringLiteral("devicePanelOverlay"));
  EscapeLayer::attach(this, [this] { requestClose(); });
  setAttribute(Qt::WA_NoSystemBackground);

  m_sheet = new QFrame(this);
  m_sheet->setObjectName(QStringLiteral("devicePanelSheet"));
  m_sheet->setAutoFillBackground(true);
  QPalette pal = m_sheet->palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  pal.setColor(QPalette::WindowText, theme::kOnSurface);
  m_sheet->setPalette(pal);
  auto* shadow = new QGraphicsDropShadowEffect(m_sheet);
  shadow->setBlurRadius(2.0 * kDevicePanelElevation);
  shadow->setOffset(0, kDevicePanelElevation / 3.0);
  shadow->setColor(theme::withOpacity(QColor(Qt::black), 0.6));
  m_sheet->setGraphicsEffect(shadow);

  auto* column = new QVBoxLayout(m_sheet);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(m_sheet);
  header->setObjectName(QStringLiteral("devicePanelHeader"));
  header->setFixedHeight(kDevicePanelHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(kDevicePanelHeaderGap, 0, 0, 0);
  row->setSpacing(0);
  auto* title = new PanelTitleLabel(header);
  title->setObjectName(QStringLiteral("devicePanelTitle"));
  title->setFont(theme::font(theme::kTitleMedium, true));
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_title = title;
  row->addWidget(m_title, 1);
  m_headerSpinner =
      new CircularSpinner(header, kDevicePanelHeaderSpinnerSize, kDevicePanelHeaderSpinnerStroke);
  m_headerSpinner->setObjectName(QStringLiteral("devicePanelHeaderSpinner"));
  m_headerSpinner->setColor(theme::kPrimary);
  m_headerSpinner->setFixedSize(kDevicePanelHeaderSpinnerSize, kDevicePanelHeaderSpinnerSize);
  row->addWidget(m_headerSpinner);
  m_headerSpinnerSpace = new QWidget(header);
  m_headerSpinnerSpace->setFixedWidth(kDevicePanelHeaderSpinnerSpace);
  row->addWidget(m_headerSpinnerSpace);
  m_close = new QToolButton(header);
  m_close->setObjectName(QStringLiteral("devicePanelClose"));
  m_close->setIcon(glyphIcon(kIconClose, theme::kOnSurface, kCloseGlyphSize));
  m_close->setIconSize(QSize(kCloseGlyphSize, kCloseGlyphSize));
  m_close->setToolTip(QString::fromLatin1(kDevicePanelClose));
  m_close->setAutoRaise(true);
  m_close->setFixedSize(kDevicePanelHeaderHeight, kDevicePanelHeaderHeight);
  QPalette cpal = m_close->palette();
  cpal.setColor(QPalette::ButtonText, theme::kOnSurface);
  m_close->setPalette(cpal);
  m_close->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(theme::kOnSurface.name()));
  connect(m_close, &QToolButton::clicked, this, &DevicePanelOverlay::requestClose);
  row->addWidget(m_close);
  column->addWidget(header);

  auto* divider = new QFrame(m_sheet);
  divider->setObjectName(QStringLiteral("devicePanelDivider"));
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette dpal = divider->palette();
  dpal.setColor(QPalette::Window, theme::kFaintLine);
  divider->setPalette(dpal);
  column->addWidget(divider);

  auto* body = new QWidget(m_sheet);
  body->setObjectName(QStringLiteral("devicePanelBody"));
  m_bodyLayout = new QVBoxLayout(body);
  m_bodyLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body, 1);

  if (parent) parent->installEventFilter(this);
  if (host) connect(host, &DevicePanelHost::changed, this, &DevicePanelOverlay::rebuild);
  rebuild();
}

int DevicePanelOverlay::panelWidth() const { return int(panelWidthFor(width())); }

void DevicePanelOverlay::requestClose() {
  if (m_host) startDetached(m_host->close(), QStringLiteral("DevicePanelOverlay close"));
}

void DevicePanelOverlay::setBodyView(QWidget* view) {
  if (m_bodyView == view) return;
  if (m_bodyView) {
    m_bodyLayout->removeWidget(m_bodyView);
    m_bodyView->hide();
    m_bodyView->deleteLater();
  }
  m_bodyView = view;
  if (view) {
    m_bodyLayout->addWidget(view);
    view->show();
  }
}

QWidget* DevicePanelOverlay::buildContentView(const DevicePanelContentPtr& content) {
  if (!content) return new QWidget(this);
  switch (content->kind) {
    case DevicePanelContent::Kind::devicePage: {
      Page* page = DevicePanelPages::build(content->route);
      if (!page) {
        auto* empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("devicePanelEmpty"));
        return empty;
      }
      // The page's own navigator: whatever it opens stays inside the panel,
      // and focus moves stop at the panel's edges.
      auto* nav = new Navigator(this);
      nav->setObjectName(content->navigatorKey);
      const QString route = normalizedRouteName(content->route);
      bool first = true;
      nav->setRoutes({NavigatorRoute{route, [route, page, first]() mutable -> Page* {
                        if (first) {
                          first = false;
                          return page;
                        }
                        return DevicePanelPages::build(route);
                      }}});
      page->setProperty(kOwnTopBarProperty, true);
      RouteArgs args;
      args.deviceItem = content->record;
      args.device = content->driver;
      args.extra.insert(QString::fromLatin1(kDevicePanelEmbeddedArg), true);
      startDetached(nav->pushNamed(route, args), QStringLiteral("DevicePanel page"));
      return nav;
    }
    case DevicePanelContent::Kind::centredText: {
      auto* label = panelCentredLabel(content->text, this);
      label->setObjectName(QStringLiteral("devicePanelText"));
      return label;
    }
    case DevicePanelContent::Kind::unsupported: {
      auto* box = new QWidget(this);
      box->setObjectName(QStringLiteral("devicePanelUnsupported"));
      auto* col = new QVBoxLayout(box);
      col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
      col->setSpacing(0);
      auto* title = new QLabel(content->title, box);
      title->setObjectName(QStringLiteral("devicePanelUnsupportedTitle"));
      title->setFont(theme::font(theme::kTitleMedium, true));
      col->addWidget(title);
      col->addSpacing(kDevicePanelBodyGap);
      auto* text = new QLabel(content->text, box);
      text->setObjectName(QStringLiteral("devicePanelUnsupportedText"));
      text->setWordWrap(true);
      text->setFont(theme::font(theme::kBodyMedium));
      col->addWidget(text);
      col->addStretch(1);
      auto* close = new QPushButton(QString::fromLatin1(kDevicePanelClose), box);
      close->setObjectName(QStringLiteral("devicePanelUnsupportedClose"));
      close->setProperty("filled", true);
      QPalette bpal = close->palette();
      bpal.setColor(QPalette::Button, theme::kPrimary);
      bpal.setColor(QPalette::ButtonText, theme::kOnPrimary);
      close->setPalette(bpal);
      close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 20px; "
                                          "min-height: 40px; padding: 0 24px; }")
                               .arg(theme::kPrimary.name(), theme::kOnPrimary.name()));
      const std::function<void()> onClose = content->onClose;
      connect(close, &QPushButton::clicked, box, [onClose] {
        if (onClose) onClose();
      });
      col->addWidget(close);
      return box;
    }
  }
  return new QWidget(this);
}

void DevicePanelOverlay::rebuild() {
  const DevicePanelSessionPtr session = m_host ? m_host->session() : nullptr;
  const bool shown = session && (session->phase == DevicePanelPhase::opening ||
                                 session->phase == DevicePanelPhase::open || session->phase == DevicePanelPhase::error);
  if (!shown) {
    setBodyView(nullptr);
    m_shownContent.reset();
    m_shownPhase = DevicePanelPhase::idle;
    m_shownMessage.clear();
    hide();
    return;
  }
  static_cast<PanelTitleLabel*>(m_title)->setFullText(devicePanelTitleOf(session->device));
  const bool opening = session->phase == DevicePanelPhase::opening;
  m_headerSpinner->setVisible(opening);
  m_headerSpinnerSpace->setVisible(opening);

  const bool same = session->phase == m_shownPhase && session->content == m_shownContent &&
                    session->message == m_shownMessage && m_bodyView;
  if (!same) {
    QWidget* view = nullptr;
    switch (session->phase) {
      case DevicePanelPhase::opening:
        view = panelCentredSpinner(this);
        break;
      case DevicePanelPhase::open:
        view = buildContentView(session->content);
        break;
      case DevicePanelPhase::error: {
        const QString text =
            session->message.isEmpty() ? QString::fromLatin1(kDevicePanelFailedToOpen) : session->message;
        auto* label = panelCentredLabel(text, this);
        label->setObjectName(QStringLiteral("devicePanelError"));
        QPalette epal = label->palette();
        epal.setColor(QPalette::WindowText, theme::kError);
        label->setPalette(epal);
        view = label;
        break;
      }
      case DevicePanelPhase::idle:
        break;
    }
    setBodyView(view);
    m_shownPhase = session->phase;
    m_shownContent = session->content;
    m_shownMessage = session->message;
  }
  if (parentWidget()) setGeometry(parentWidget()->rect());
  place();
  show();
  raise();
}

void DevicePanelOverlay::place() {
  const int w = panelWidth();
  m_sheet->setGeometry(width() - w, 0, w, height());
}

void DevicePanelOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme::withOpacity(QColor(Qt::black), kDevicePanelBarrierOpacity));
}

void DevicePanelOverlay::mousePressEvent(QMouseEvent* event) {
  // The barrier takes every tap outside the sheet and closes the panel.
  event->accept();
  if (!m_sheet->geometry().contains(event->position().toPoint())) requestClose();
}

void DevicePanelOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool DevicePanelOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo::kx7
