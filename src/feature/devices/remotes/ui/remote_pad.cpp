#include "feature/devices/remotes/ui/remote_pad.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "feature/devices/remotes/remote_haptics.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

const QColor kPowerOn = theme::kPowerOn;
const QColor kPowerOff = theme::kPowerOff;
constexpr int kLabelHeight = 18;
constexpr int kHeadingHeight = 16;
constexpr int kTileIcon = 26;
constexpr int kPadTileRadius = 12;
constexpr int kGridColumns = 4;

const RemotePadMetrics kNormal{200, 56, 48, true, 16, 14, 6};
const RemotePadMetrics kCompact{168, 48, 44, false, 10, 8, 0};

QColor neutralSurface() { return theme::kPrimaryContainer; }

struct KeySpec {
  const char* label;
  RemoteKey key;
  const char* icon;
};

}  // namespace

const RemotePadMetrics& RemotePadMetrics::forZoom(RemotePadZoom zoom) {
  return zoom == RemotePadZoom::compact ? kCompact : kNormal;
}

QColor remoteContrastOn(const QColor& fill) {
  const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
  return luminance > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

ushort remoteIconGlyph(const QString& icon) {
  static const QHash<QString, ushort> glyphs{
      {QStringLiteral("power"), kIconPowerSettingsNew},
      {QStringLiteral("powerOn"), kIconPower},
      {QStringLiteral("powerOff"), kIconPowerOff},
      {QStringLiteral("home"), kIconHome},
      {QStringLiteral("back"), kIconArrowBack},
      {QStringLiteral("up"), kIconExpandLess},
      {QStringLiteral("down"), kIconExpandMore},
      {QStringLiteral("left"), kIconChevronLeft},
      {QStringLiteral("right"), kIconChevronRight},
      {QStringLiteral("arrowUp"), kIconArrowUpward},
      {QStringLiteral("arrowDown"), kIconArrowDownward},
      {QStringLiteral("arrowLeft"), kIconArrowBack},
      {QStringLiteral("arrowRight"), kIconArrowForward},
      {QStringLiteral("ok"), kIconCircle},
      {QStringLiteral("select"), kIconRadioButtonChecked},
      {QStringLiteral("play"), kIconPlayArrow},
      {QStringLiteral("rev"), kIconFastRewind},
      {QStringLiteral("fwd"), kIconFastForward},
      {QStringLiteral("volDown"), kIconVolumeDown},
      {QStringLiteral("volUp"), kIconVolumeUp},
      {QStringLiteral("mute"), kIconVolumeOff},
      {QStringLiteral("info"), kIconInfo},
      {QStringLiteral("infoOutline"), kIconInfoOutline},
      {QStringLiteral("replay"), kIconReplay10},
      {QStringLiteral("search"), kIconSearch},
      {QStringLiteral("find"), kIconSensors},
      {QStringLiteral("keyboard"), kIconKeyboard},
      {QStringLiteral("tuner"), kIconSettingsInputAntenna},
      {QStringLiteral("hdmi"), kIconSettingsInputHdmi},
      {QStringLiteral("av"), kIconSettingsInputComposite},
      {QStringLiteral("backspace"), kIconBackspace},
      {QStringLiteral("enter"), kIconKeyboardReturn},
      {QStringLiteral("game"), kIconSportsEsports},
      {QStringLiteral("edit"), kIconEdit},
      {QStringLiteral("apps"), kIconApps},
      {QStringLiteral("tv"), kIconTv},
      {QStringLiteral("plus"), kIconAdd},
      {QStringLiteral("minus"), kIconRemove},
      {QStringLiteral("menu"), kIconMenu},
      {QStringLiteral("dialpad"), kIconDialpad},
      {QStringLiteral("input"), kIconInput},
  };
  return glyphs.value(icon, 0);
}

void paintRemoteIcon(QPainter& p, const QRectF& box, const QString& icon, const QColor& colour) {
  // A brand action with an icon of its own name shows a plain "tap" glyph.
  const ushort glyph = remoteIconGlyph(icon);
  const int px = std::max(1, int(std::lround(std::min(box.width(), box.height()))));
  paintGlyph(p, glyph ? glyph : kIconTouchApp, box, px, colour);
}

// ---- one key ----

QScrollArea* addPadScroll(QWidget* pad) {
  auto* outer = new QVBoxLayout(pad);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(pad);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  return scroll;
}

RemoteHoldKey::RemoteHoldKey(QWidget* parent) : QAbstractButton(parent) {
  m_hold.setSingleShot(true);
  m_repeat.setInterval(kRepeatPeriod);
  connect(&m_hold, &QTimer::timeout, this, [this] {
    if (isDown()) startHold();
  });
  connect(&m_repeat, &QTimer::timeout, this, [this] {
    RemoteHaptics::current().selectionClick();
    onRepeat();
  });
}

void RemoteHoldKey::startHold() {
  m_repeat.stop();
  m_held = true;
  onHold();
  m_repeat.start();
}

void RemoteHoldKey::stop() {
  m_hold.stop();
  m_repeat.stop();
  m_held = false;
}

void RemoteHoldKey::mousePressEvent(QMouseEvent* event) {
  QAbstractButton::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  m_held = false;
  if (holds()) m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void RemoteHoldKey::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDown = isDown();
  QAbstractButton::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const bool held = m_held;
  stop();
  // A hold that turned into a repeat sends nothing more on release.
  if (wasDown && !held && rect().contains(event->position().toPoint()) && isEnabled()) {
    RemoteHaptics::current().selectionClick();
    onTap();
  }
}

void RemoteHoldKey::hideEvent(QHideEvent* event) {
  stop();
  QAbstractButton::hideEvent(event);
}

RemotePadKey::RemotePadKey(Shape shape, QString icon, QString label, QWidget* parent)
    : RemoteHoldKey(parent), m_shape(shape), m_icon(std::move(icon)), m_label(std::move(label)) {
  setAccessibleName(m_label);
  setToolTip(m_label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

QSize RemotePadKey::sizeHint() const {
  if (m_shape == Shape::tile) return {72, 78};
  return {m_diameter, m_diameter + (m_shape == Shape::circle && m_showLabel ? kLabelHeight : 0)};
}

void RemotePadKey::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (m_opacitySource) p.setOpacity(m_opacitySource());
  else if (!isEnabled()) p.setOpacity(RemotePad::kDisabledOpacity);
  const QColor text = m_iconColour.value_or(theme::kOnSurface);
  if (m_shape == Shape::tile) {
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? neutralSurface().lighter(150) : neutralSurface());
    p.drawRoundedRect(r, kPadTileRadius, kPadTileRadius);
    const int labelH = m_showLabel ? kLabelHeight : 0;
    const qreal block = kTileIcon + (m_showLabel ? 4 + labelH : 0);
    const qreal top = (height() - block) / 2.0;
    paintRemoteIcon(p, QRectF((width() - kTileIcon) / 2.0, top, kTileIcon, kTileIcon), m_icon, text);
    if (m_showLabel) {
      p.setPen(theme::kOnSurface);
      p.setFont(theme::font(theme::kLabelSmall));
      const QRectF lr(4, top + kTileIcon + 4, width() - 8, labelH);
      p.drawText(lr, Qt::AlignCenter, p.fontMetrics().elidedText(m_label, Qt::ElideRight, int(lr.width())));
    }
    return;
  }
  const qreal d = std::min<qreal>(m_diameter, width());
  const QRectF circle((width() - d) / 2.0, 0, d, d);
  if (m_shape == Shape::circle) {
    p.setPen(m_ring ? QPen(*m_ring, 2) : QPen(Qt::NoPen));
    QColor bg = m_filled ? m_fill : neutralSurface();
    if (isDown()) bg = bg.lighter(140);
    p.setBrush(bg);
    // A ring is drawn inside the circle's diameter.
    p.drawEllipse(m_ring ? circle.adjusted(1, 1, -1, -1) : circle);
    const QColor iconColour = m_filled ? remoteContrastOn(bg) : text;
    const qreal is = d * 0.46;
    paintRemoteIcon(p, QRectF(circle.center().x() - is / 2, circle.center().y() - is / 2, is, is), m_icon, iconColour);
    if (m_showLabel && height() > d) {
      p.setPen(theme::kOnSurface);
      p.setFont(theme::font(theme::kLabelSmall));
      p.drawText(QRectF(0, d, width(), height() - d), Qt::AlignHCenter | Qt::AlignBottom, m_label);
    }
  } else {
    if (isDown()) {
      p.setPen(Qt::NoPen);
      p.setBrush(theme::withOpacity(theme::kOnSurface, 0.12));
      p.drawEllipse(circle);
    }
    paintRemoteIcon(p, circle, m_icon, text);
  }
}

void RemotePadKey::onTap() { Q_EMIT fired(); }

void RemotePadKey::onHold() {
  RemoteHaptics::current().lightImpact();
  Q_EMIT fired();
}

void RemotePadKey::onRepeat() { Q_EMIT fired(); }

// ---- the pad ----

RemotePad::RemotePad(Config config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_metrics(&RemotePadMetrics::forZoom(m_config.zoom)) {
  m_opacity = targetOpacity();
  setObjectName(QStringLiteral("remotePad"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_scroll->setWidgetResizable(false);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  layout->addWidget(m_scroll);
  m_canvas = new QWidget;
  m_canvas->setAutoFillBackground(false);
  m_scroll->setWidget(m_canvas);
  build();
  // Dimmed and deaf while not ready: no taps, holds or scrolling. Each part
  // paints itself at the dimmed opacity (an opacity effect over a scroll
  // area draws stale pixels).
  if (!m_config.enabled) m_scroll->setEnabled(false);
}

void RemotePad::fadeFrom(double from) {
  const double to = targetOpacity();
  if (from == to || from < 0) return;
  if (!m_fade) {
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      m_opacity = v.toDouble();
      // Every part paints itself at the pad's opacity.
      for (QWidget* w : findChildren<QWidget*>()) w->update();
    });
  }
  m_fade->stop();
  m_opacity = from;
  m_fade->setStartValue(from);
  m_fade->setEndValue(to);
  m_fade->start();
}

int RemotePad::naturalHeight(const RemotePadMetrics& m) {
  const int label = m.showLabels ? kLabelHeight : 0;
  const int heading = m.showLabels ? kHeadingHeight + m.labelGap : 0;
  return m.buttonSize + label + m.sectionGap + m.dpadSize + m.sectionGap + heading + m.buttonSize + label + m.rowGap +
         heading + m.buttonSize + label + m.rowGap + m.smallButtonSize + label;
}

RemotePadKey* RemotePad::addKey(QWidget* parent, RemotePadKey::Shape shape, const QString& icon, const QString& label,
                               std::optional<RemoteKey> key) {
  auto* k = new RemotePadKey(shape, icon, label, parent);
  k->setOpacitySource([this] { return m_opacity; });
  // The compact set drops the circles' captions; a grid tile keeps its
  // caption in every size, compact changing only its gaps and shape.
  k->setShowLabel(shape == RemotePadKey::Shape::tile || m_metrics->showLabels);
  if (key) {
    const RemoteKey rk = *key;
    connect(k, &RemotePadKey::fired, this, [this, rk] {
      if (m_config.onSend) m_config.onSend(rk);
    });
  }
  m_keys << k;
  return k;
}

void RemotePad::build() {
  if (m_config.layout == RemotePadLayout::grid) buildGrid();
  else buildGraphic();
}

void RemotePad::buildGraphic() {
  const QColor accent = m_config.accent;
  using Shape = RemotePadKey::Shape;
  auto circle = [&](const char* label, RemoteKey key, const char* icon, std::optional<QColor> colour, bool filled,
                    int diameter, bool repeats = false) {
    RemotePadKey* k = addKey(m_canvas, Shape::circle, QLatin1String(icon), QString::fromUtf8(label), key);
    k->setIconColour(colour);
    if (filled) k->setFilled(true, accent);
    k->setDiameter(diameter);
    k->setRepeats(repeats);
    return k;
  };
  const RemotePadMetrics& m = *m_metrics;
  circle("On", RemoteKey::powerOn, "power", kPowerOn, false, m.buttonSize)
      ->setToolTip(m_config.powerOnHint.value_or(QStringLiteral("On")));
  circle("Off", RemoteKey::powerOff, "powerOff", kPowerOff, false, m.buttonSize)
      ->setToolTip(m_config.powerOffHint.value_or(QStringLiteral("Off")));
  circle("Home", RemoteKey::home, "home", accent, false, m.buttonSize);
  circle("Back", RemoteKey::back, "back", accent, false, m.buttonSize);
  // The direction pad: a ringed disc with four plain arrows and OK.
  auto* disc = new QWidget(m_canvas);
  disc->setObjectName(QStringLiteral("dpad"));
  disc->setAttribute(Qt::WA_TransparentForMouseEvents);
  disc->setStyleSheet(QStringLiteral("background: transparent;"));
  disc->installEventFilter(this);
  m_headings << disc;
  for (const KeySpec& s : {KeySpec{"Up", RemoteKey::up, "up"}, KeySpec{"Down", RemoteKey::down, "down"},
                           KeySpec{"Left", RemoteKey::left, "left"}, KeySpec{"Right", RemoteKey::right, "right"}}) {
    RemotePadKey* k = addKey(m_canvas, Shape::plain, QLatin1String(s.icon), QLatin1String(s.label), s.key);
    k->setIconColour(accent);
  }
  circle("OK", RemoteKey::select, "ok", std::nullopt, true, int(m.dpadSize * 0.32))->setShowLabel(false);
  circle("Rev", RemoteKey::rev, "rev", std::nullopt, false, m.buttonSize);
  circle("Play/Pause", RemoteKey::playPause, "play", std::nullopt, true, m.buttonSize);
  circle("Fwd", RemoteKey::fwd, "fwd", std::nullopt, false, m.buttonSize);
  circle("Vol \u2212", RemoteKey::volDown, "volDown", std::nullopt, false, m.buttonSize, true);
  circle("Mute", RemoteKey::mute, "mute", std::nullopt, false, m.buttonSize);
  circle("Vol +", RemoteKey::volUp, "volUp", std::nullopt, false, m.buttonSize, true);
  circle("Info", RemoteKey::info, "infoOutline", std::nullopt, false, m.smallButtonSize);
  circle("Replay", RemoteKey::instantReplay, "replay", std::nullopt, false, m.smallButtonSize);
  if (m.showLabels) {
    for (const char* text : {"PLAYBACK", "VOLUME"}) {
      auto* heading = new QLabel(QLatin1String(text), m_canvas);
      heading->setAlignment(Qt::AlignCenter);
      const double alpha = 0.7 * (m_config.enabled ? 1.0 : kDisabledOpacity);
      heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurface, alpha).name(QColor::HexArgb)));
      m_headings << heading;
    }
  }
}

void RemotePad::buildGrid() {
  using Shape = RemotePadKey::Shape;
  const QColor accent = m_config.accent;
  struct Tile {
    const char* label;
    RemoteKey key;
    const char* icon;
    std::optional<QColor> colour;
    bool repeats;
  };
  const QList<Tile> tiles = {
      {"On", RemoteKey::powerOn, "power", kPowerOn, false},         {"Off", RemoteKey::powerOff, "powerOff", kPowerOff, false},
      {"Home", RemoteKey::home, "home", std::nullopt, false},       {"Back", RemoteKey::back, "back", std::nullopt, false},
      {"Up", RemoteKey::up, "up", std::nullopt, false},             {"Down", RemoteKey::down, "down", std::nullopt, false},
      {"Left", RemoteKey::left, "left", std::nullopt, false},       {"Right", RemoteKey::right, "right", std::nullopt, false},
      {"OK", RemoteKey::select, "ok", accent, false},               {"Play", RemoteKey::playPause, "play", accent, false},
      {"Rev", RemoteKey::rev, "rev", std::nullopt, false},          {"Fwd", RemoteKey::fwd, "fwd", std::nullopt, false},
      {"Vol \u2212", RemoteKey::volDown, "volDown", std::nullopt, true}, {"Vol +", RemoteKey::volUp, "volUp", std::nullopt, true},
      {"Mute", RemoteKey::mute, "mute", std::nullopt, false},       {"Info", RemoteKey::info, "infoOutline", std::nullopt, false},
      {"Replay", RemoteKey::instantReplay, "replay", std::nullopt, false},
  };
  for (const Tile& t : tiles) {
    RemotePadKey* k = addKey(m_canvas, Shape::tile, QLatin1String(t.icon), QString::fromUtf8(t.label), t.key);
    k->setIconColour(t.colour);
    k->setRepeats(t.repeats);
    if (t.key == RemoteKey::powerOn) k->setToolTip(m_config.powerOnHint.value_or(k->label()));
    if (t.key == RemoteKey::powerOff) k->setToolTip(m_config.powerOffHint.value_or(k->label()));
  }
  for (const RemotePadAction& a : m_config.extras) {
    RemotePadKey* k = addKey(m_canvas, Shape::tile, a.icon, a.label, std::nullopt);
    connect(k, &RemotePadKey::fired, this, [this, a] {
      if (m_config.onExtra) m_config.onExtra(a);
    });
  }
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QList<RemotePadKey*> RemotePad::keys() const { return m_keys; }

RemotePadKey* RemotePad::key(const QString& label) const {
  for (RemotePadKey* k : m_keys)
    if (k->label() == label) return k;
  return nullptr;
}

bool RemotePad::scrolls() const { return m_scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }

void RemotePad::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeGraphic();
}

void RemotePad::placeGraphic() {
  const int W = width(), H = height();
  const RemotePadMetrics& m = *m_metrics;
  if (m_config.layout == RemotePadLayout::grid) {
    const int gap = m.rowGap;
    const int avail = std::max(1, W - m_scroll->verticalScrollBar()->sizeHint().width());
    const int cellW = std::max(1, (avail - gap * (kGridColumns - 1)) / kGridColumns);
    const int cellH = int(std::round(cellW / (m.showLabels ? 0.92 : 1.05)));
    for (int i = 0; i < m_keys.size(); ++i) {
      const int row = i / kGridColumns, col = i % kGridColumns;
      m_keys[i]->setGeometry(col * (cellW + gap), row * (cellH + gap), cellW, cellH);
    }
    const int rows = int((m_keys.size() + kGridColumns - 1) / kGridColumns);
    m_canvas->resize(avail, rows * cellH + std::max(0, rows - 1) * gap);
    return;
  }
  // Graphic: scale to fit when that keeps the pad at least 82% of its size.
  const bool finite = W > 0 && H > 0;
  const double s = finite ? std::min(W / double(kNaturalWidth), H / double(kFitHeight)) : 0.0;
  bool scroll = true;
  m_scale = 1.0;
  if (m_config.zoom == RemotePadZoom::fit && finite && s >= kMinFitScale) {
    m_scale = s;
    scroll = false;
  } else if (!finite || (m_config.zoom == RemotePadZoom::fit && H >= kFitHeight)) {
    scroll = false;
  }
  m_scroll->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  m_scroll->setAlignment(Qt::AlignHCenter | (scroll ? Qt::AlignTop : Qt::AlignVCenter));
  const double k = m_scale;
  // The pad's own width: the scroll area's viewport is laid out after it.
  const int room = scroll ? W - m_scroll->verticalScrollBar()->sizeHint().width() : W;
  const int padW = int(std::round(std::min<double>(kNaturalWidth * k, std::max(1, room))));
  const int label = m.showLabels ? kLabelHeight : 0;
  auto sz = [k](int v) { return int(std::round(v * k)); };
  int y = 0;
  auto rowOf = [&](int first, int count, int diameter) {
    // Evenly spaced: equal room before, between and after the keys.
    // A pad narrower than its row shrinks the keys rather than overlap them.
    const int d = std::min(sz(diameter), padW / count);
    const int keyH = d + sz(label);
    const double gap = (padW - count * d) / double(count + 1);
    for (int i = 0; i < count; ++i) {
      RemotePadKey* key = m_keys[first + i];
      key->setDiameter(d);
      const int x = int(std::round(gap + i * (d + gap)));
      // Wider than the circle, so captions such as "Play/Pause" fit.
      key->setGeometry(x - sz(24), y, d + sz(48), keyH);
    }
    y += keyH;
  };
  auto headingAt = [&](int index) {
    if (!m.showLabels) return;
    QWidget* h = m_headings.value(index);
    if (!h) return;
    QFont f = theme::font(theme::kLabelSmall, true);
    f.setPixelSize(std::max(8, sz(11)));
    h->setFont(f);
    h->setGeometry(0, y, padW, sz(kHeadingHeight));
    y += sz(kHeadingHeight) + sz(m.labelGap);
  };
  rowOf(0, 4, m.buttonSize);
  y += sz(m.sectionGap);
  // Direction pad: keys 4..7 are the arrows, 8 is OK.
  const int dd = sz(m.dpadSize);
  const int dx = (padW - dd) / 2;
  if (QWidget* disc = m_headings.value(0)) {
    disc->setGeometry(dx, y, dd, dd);
    disc->lower();
  }
  const int arrow = int(dd * 0.26);
  // Each arrow glyph is 0.18 of the pad across.
  const int iconBox = std::max(8, int(std::lround(dd * 0.18)));
  const QList<QPoint> centres = {{dx + dd / 2, y + arrow / 2 + 2}, {dx + dd / 2, y + dd - arrow / 2 - 2},
                                 {dx + arrow / 2 + 2, y + dd / 2}, {dx + dd - arrow / 2 - 2, y + dd / 2}};
  for (int i = 0; i < 4; ++i) {
    RemotePadKey* key = m_keys[4 + i];
    key->setDiameter(iconBox);
    key->setGeometry(centres[i].x() - arrow / 2, centres[i].y() - arrow / 2, arrow, arrow);
  }
  RemotePadKey* ok = m_keys[8];
  const int okD = int(dd * 0.32);
  ok->setDiameter(okD);
  ok->setGeometry(dx + (dd - okD) / 2, y + (dd - okD) / 2, okD, okD);
  y += dd + sz(m.sectionGap);
  headingAt(1);
  rowOf(9, 3, m.buttonSize);
  y += sz(m.rowGap);
  headingAt(2);
  rowOf(12, 3, m.buttonSize);
  y += sz(m.rowGap);
  rowOf(15, 2, m.smallButtonSize);
  m_canvas->resize(padW, y);
  m_canvas->update();
}

bool RemotePad::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == m_headings.value(0)) {
    auto* disc = static_cast<QWidget*>(watched);
    QPainter p(disc);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    p.setPen(QPen(m_config.accent, 2));
    p.setBrush(neutralSurface());
    p.drawEllipse(QRectF(disc->rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo
