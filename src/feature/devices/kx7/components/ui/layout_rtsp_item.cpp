#include "feature/devices/kx7/components/ui/layout_rtsp_item.h"

#include "feature/devices/kx7/components/ui/control_menu_popup.h"

#include <algorithm>
#include <chrono>

#include <QAction>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>

#include <QCoroSignal>
#include <QCoroTimer>

#include "common/async/start_detached.h"
#include "services/stream/stream_preview_texts.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr double kPlaceholderFillOpacity = 0.87;
constexpr double kPlaceholderIconOpacity = 0.54;
constexpr double kPlaceholderMessageOpacity = 0.70;
constexpr int kStreamPlaceholderMaxLines = 4;
constexpr double kCornerButtonOpacity = 0.45;
constexpr double kCornerButtonRadius = 4.0;
constexpr double kMoreIconOpacity = 0.38;
// The action menu: width and height it keeps clear of the window edges,
// row height and text size.
constexpr int kMenuFontSize = 13;
QColor argbColor(quint32 argb) { return QColor::fromRgba(argb); }

}  // namespace

LayoutRTSP::LayoutRTSP(ControlEnvironmentPtr environment, LayoutRtspInputs inputs, QGraphicsItem* parent)
    : RuntimeControlItem(environment,
                         inputs.component ? QSizeF(inputs.component->width, inputs.component->height) : QSizeF(),
                         parent),
      m_inputs(std::move(inputs)) {
  if (m_inputs.component) {
    m_variable = this->environment().variable(m_inputs.component->variableId);
    m_boundary = rtspBoundaryFromStyle(m_inputs.component->style);
  }
  watchVariable(m_variable);
  m_pulse.setStartValue(0.0);
  m_pulse.setEndValue(1.0);
  m_pulse.setDuration(2 * kPulseMs);
  m_pulse.setLoopCount(-1);
  connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
  m_choose = [this](QStringList labels) { return chooseFromMenu(std::move(labels)); };
  rebuild();
}

LayoutRTSP::~LayoutRTSP() {
  m_pulse.stop();
  if (m_switcher) {
    m_switcher->disconnect(this);
    m_switcher.reset();
  }
}

void LayoutRTSP::onVariableChanged() { rebuild(); }

bool LayoutRTSP::isLive() const {
  return m_switcher || m_pulse.state() == QAbstractAnimation::Running || RuntimeControlItem::isLive();
}

void LayoutRTSP::rebuild() {
  const RTSPComponent* c = m_inputs.component.get();
  m_url = c ? effectiveStreamUrl(*c, m_variable) : QString();
  const bool preview = c && !isEditMode() && !m_url.isEmpty();
  if (!preview) {
    if (m_switcher) {
      m_switcher->disconnect(this);
      m_switcher.reset();
    }
    m_liveFrame = QImage();
    m_holdFrame = QImage();
    updatePulse();
    update();
    return;
  }
  StreamSwitcherConfig config;
  config.url = m_url;
  config.fit = c->fit;
  config.userAgent = QString::fromUtf8(stream_text::kUserAgent);
  config.mpvOptions = c->mpvOptions;
  if (m_switcher) {
    m_switcher->setConfig(config);
  } else {
    m_switcher = std::make_unique<StreamPreviewSwitcher>(config, m_inputs.playerDeps, m_inputs.switcherTimings);
    StreamPreviewSwitcher* s = m_switcher.get();
    s->setHoldFrameHooks({[this] { return captureHoldFrame(); }, [this] { m_holdFrame = QImage(); }});
    connect(s, &StreamPreviewSwitcher::changed, this, [this] {
      updatePulse();
      update();
    });
    connect(s, &StreamPreviewSwitcher::frameReady, this, &LayoutRTSP::onFrame);
    connect(s, &StreamPreviewSwitcher::frameCleared, this, [this] {
      m_liveFrame = QImage();
      update();
    });
    connect(s, &StreamPreviewSwitcher::videoSize, this, [this](int w, int h) {
      const RTSPComponent* comp = m_inputs.component.get();
      const bool known = comp && comp->sourceWidth.value_or(0) > 0 && comp->sourceHeight.value_or(0) > 0;
      if (!known && m_inputs.onVideoSize) m_inputs.onVideoSize(w, h);
    });
  }
  updatePulse();
  update();
}

void LayoutRTSP::onFrame(const StreamFrame& frame) {
  QImage image = decodeStreamFrame(frame);
  if (image.isNull()) return;  // a broken still: keep the last good one
  m_liveFrame = std::move(image);
  update();
  Q_EMIT frameShown();
}

QRectF LayoutRTSP::contentRect() const {
  const double b = m_boundary.drawnWidth();
  return boundingRect().adjusted(b, b, -b, -b);
}

bool LayoutRTSP::captureHoldFrame() {
  const QSize size = contentRect().size().toSize();
  if (m_liveFrame.isNull() || size.isEmpty()) return false;
  QImage shot(size, QImage::Format_RGB32);
  {
    QPainter p(&shot);
    paintFittedFrame(p, QRectF(QPointF(0, 0), QSizeF(size)), m_liveFrame,
                     m_inputs.component ? m_inputs.component->fit : ImageFit::cover);
  }
  m_holdFrame = blurredImage(shot, kHoldBlurSigma);
  return !m_holdFrame.isNull();
}

void LayoutRTSP::updatePulse() {
  bool pulsing = false;
  if (m_switcher) {
    const bool statusPulse = m_switcher->showsStatusChrome() && !m_switcher->chromeIsTerminal();
    const bool holdPulse = !m_holdFrame.isNull() && m_switcher->showsHoldChrome() && !m_switcher->switchError();
    pulsing = statusPulse || holdPulse;
  }
  if (pulsing && m_pulse.state() != QAbstractAnimation::Running) m_pulse.start();
  if (!pulsing && m_pulse.state() == QAbstractAnimation::Running) m_pulse.stop();
}

double LayoutRTSP::pulseOpacity() const {
  if (m_pulse.state() != QAbstractAnimation::Running) return 1.0;
  return pulseOpacityAt(m_pulse.currentValue().toDouble());
}

void LayoutRTSP::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  QPainter& p = *painter;
  if (!m_inputs.component) return;
  if (m_switcher && !isEditMode()) {
    paintPreview(p);
  } else {
    paintPlaceholder(p, rtspPlaceholderMessage(isEditMode(), m_url));
  }
  paintTapOverlay(p);
}

namespace {

// The "more" mark (three dots) of the icon font, filling `r`.
void paintMoreGlyph(QPainter& p, const QRectF& r, const QColor& colour) {
  p.save();
  p.setFont(iconFont(int(r.height())));
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, QString(QChar(kIconMoreHoriz)));
  p.restore();
}

// The fill and, when drawn, the border along the inside of the box.
void paintFrameDecoration(QPainter& p, const QRectF& box, QColor fill, const RtspBoundary& boundary) {
  p.fillRect(box, fill);
  const double w = boundary.drawnWidth();
  if (w <= 0) return;
  p.save();
  QPen pen(argbColor(boundary.argb), w);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
  p.restore();
}

}  // namespace

int LayoutRTSP::placeholderMaxLines(double contentHeight, double lineSpacing) {
  const double room = contentHeight - kPlaceholderIconSize - kPlaceholderGap;
  return std::clamp(int(room / std::max(1.0, lineSpacing)), 1, kStreamPlaceholderMaxLines);
}

void LayoutRTSP::paintPlaceholder(QPainter& p, const std::optional<QString>& message) {
  const QRectF box = boundingRect();
  paintFrameDecoration(p, box, theme::withOpacity(Qt::black, kPlaceholderFillOpacity), m_boundary);
  if (rtspTooSmallForMessage(box.width(), box.height())) return;
  const QRectF content = contentRect();
  const QFont font = theme::font(theme::kBodySmall);
  const QFontMetricsF fm(font);
  const QString shown = message ? *message : QString::fromUtf8(stream_text::kNoStreamUrl);
  const double textWidth = std::max(1.0, content.width() - 2 * kPlaceholderPadding);
  // At most four lines, and no more than the box holds under the icon: a
  // small control ends its last line with an ellipsis instead of letting the
  // frame cut the icon and a line.
  const QStringList lines =
      wrappedStreamLines(shown, font, textWidth, placeholderMaxLines(content.height(), fm.lineSpacing()));
  const double textHeight = lines.size() * fm.lineSpacing();
  const double total = kPlaceholderIconSize + kPlaceholderGap + textHeight;
  double y = content.center().y() - total / 2;
  p.save();
  p.setClipRect(content, Qt::IntersectClip);
  const QRectF icon(content.center().x() - kPlaceholderIconSize / 2, y, kPlaceholderIconSize, kPlaceholderIconSize);
  p.setFont(iconFont(int(kPlaceholderIconSize)));
  p.setPen(theme::withOpacity(Qt::white, kPlaceholderIconOpacity));
  p.drawText(icon, Qt::AlignCenter, QString(QChar(message ? kIconVideocamOff : kIconVideocam)));
  y += kPlaceholderIconSize + kPlaceholderGap;
  p.setFont(font);
  p.setPen(theme::withOpacity(Qt::white, message ? kPlaceholderMessageOpacity : kPlaceholderIconOpacity));
  for (const QString& line : lines) {
    p.drawText(QRectF(content.left() + kPlaceholderPadding, y, textWidth, fm.lineSpacing()),
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += fm.lineSpacing();
  }
  p.restore();
}

void LayoutRTSP::paintPreview(QPainter& p) {
  const QRectF box = boundingRect();
  const QRectF content = contentRect();
  paintFrameDecoration(p, box, Qt::black, m_boundary);
  const StreamPreviewSwitcher& s = *m_switcher;
  const ImageFit fit = m_inputs.component->fit;
  const double pulse = pulseOpacity();
  p.save();
  p.setClipRect(content, Qt::IntersectClip);
  if (!m_holdFrame.isNull()) {
    p.drawImage(content, m_holdFrame);
    p.fillRect(content, theme::withOpacity(Qt::black, kHoldDimOpacity));
    if (s.showsHoldChrome()) {
      paintWaitingChrome(p, content, {s.holdChromeText(), StreamIcon::camera, s.switchError().has_value()}, pulse);
    }
  }
  if (StreamPreviewPlayer* player = s.livePlayer()) {
    p.save();
    p.setOpacity(s.liveOpacity());
    if (p.opacity() > 0) {
      const StreamPreviewView view = player->view();
      switch (view.mode) {
        case StreamPreviewView::Mode::error:
          p.fillRect(content, kStreamErrorViewFill);
          // The status chrome over it says the same in its own words; two
          // texts on top of each other would be unreadable.
          if (!s.showsStatusChrome())
            paintWaitingChrome(p, content, {view.overlayText, StreamIcon::cameraOff, true}, 1.0);
          break;
        case StreamPreviewView::Mode::video: paintFittedFrame(p, content, m_liveFrame, fit); break;
        case StreamPreviewView::Mode::waiting:
        case StreamPreviewView::Mode::nothing: break;
      }
      if (view.overlay) {
        p.fillRect(content, theme::withOpacity(Qt::black, kWaitingOverlayOpacity));
        paintWaitingChrome(p, content, {view.overlayText, StreamIcon::camera, false}, pulse);
      }
    }
    p.restore();
  }
  if (s.showsStatusChrome()) {
    const bool terminal = s.chromeIsTerminal();
    p.fillRect(content, theme::withOpacity(Qt::black, kStatusChromeOpacity));
    paintWaitingChrome(p, content, {s.chromeText(), terminal ? StreamIcon::cameraOff : StreamIcon::camera, terminal},
                       pulse);
  }
  p.restore();
}

QRectF LayoutRTSP::cornerButtonRect() const {
  const QRectF box = boundingRect();
  return QRectF(box.right() - kCornerInset - kCornerButtonSize, box.top() + kCornerInset, kCornerButtonSize,
                kCornerButtonSize);
}

void LayoutRTSP::paintTapOverlay(QPainter& p) {
  const RTSPComponent* c = m_inputs.component.get();
  if (isEditMode() || !c || c->tapActions.isEmpty()) return;
  if (c->tapTrigger == QLatin1String(kRtspTapTriggerCorner)) {
    const QRectF r = cornerButtonRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withOpacity(Qt::black, kCornerButtonOpacity));
    p.drawRoundedRect(r, kCornerButtonRadius, kCornerButtonRadius);
    p.restore();
    paintMoreGlyph(p, r.adjusted(3, 3, -3, -3), Qt::white);
    return;
  }
  if (c->tapActions.size() > 1) {
    const QRectF box = boundingRect();
    const QRectF r(box.right() - kMoreIconInset - kMoreIconSize, box.top() + kMoreIconInset, kMoreIconSize,
                   kMoreIconSize);
    paintMoreGlyph(p, r, theme::withOpacity(Qt::white, kMoreIconOpacity));
  }
}

bool LayoutRTSP::acceptsTaps() const {
  return !isEditMode() && m_inputs.component && !m_inputs.component->tapActions.isEmpty();
}

void LayoutRTSP::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  const RTSPComponent* c = m_inputs.component.get();
  if (c && c->tapTrigger == QLatin1String(kRtspTapTriggerCorner) && !cornerButtonRect().contains(event->pos())) {
    event->ignore();
    return;
  }
  RuntimeControlItem::mousePressEvent(event);
}

void LayoutRTSP::handleTap() {
  const RTSPComponent* c = m_inputs.component.get();
  if (isEditMode() || !c || c->tapActions.isEmpty()) return;
  const ControlEnvironment& env = environment();
  LayoutActionExecutor::Options options;
  options.commands = env.commands;
  options.macroEngine = env.macroEngine;
  options.variableManager = env.variableManager;
  options.deviceIp = env.deviceIp;
  options.onPageJump = env.goToOperationPage;
  options.openDevice = env.openDevice;
  options.queueCommand = env.queueCommand;
  auto run = [](QPointer<LayoutRTSP> self, RtspTapActions actions, QList<LayoutActionItem> items,
                LayoutActionExecutor executor, RtspTapActions::ChooseFn choose) -> QCoro::Task<void> {
    auto reported = std::make_shared<bool>(false);
    RtspTapActions::ResultFn onResult = [self, reported](bool success, std::optional<QString>) {
      *reported = true;
      if (self) self->showFeedback(success);
    };
    QCoro::Task<bool> tap = actions.handleTap(std::move(items), std::move(executor), std::move(choose),
                                              std::move(onResult));
    const bool ok = co_await std::move(tap);
    if (self && *reported) Q_EMIT self->tapFinished(ok);
  };
  startDetached(run(QPointer<LayoutRTSP>(this), m_tapActions, c->tapActions, LayoutActionExecutor(std::move(options)),
                    m_choose),
                QStringLiteral("LayoutRTSP tap"));
}

QCoro::Task<std::optional<int>> LayoutRTSP::chooseFromMenu(QStringList labels) {
  // The same action menu as the popup-menu control, under the preview.
  MenuRequest request;
  request.style = MenuStyle::actionMenu;
  request.fontSize = kMenuFontSize;
  request.entries = std::move(labels);
  MenuOpener opener = menuOpenerFor(this);
  auto menu = opener(std::move(request));
  co_return co_await std::move(menu);
}

}  // namespace brelo::kx7
