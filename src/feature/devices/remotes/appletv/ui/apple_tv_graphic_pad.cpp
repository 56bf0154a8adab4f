#include "feature/devices/remotes/appletv/ui/apple_tv_graphic_pad.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "feature/devices/remotes/remote_haptics.h"
#include "feature/devices/remotes/ui/remote_pad.h"

namespace brelo {

namespace apple_tv_pad_detail {

// The streamer remote's own colours.
const QColor kBodyFill = QColor::fromRgba(0xFF1C1C1E);
const QColor kBodyBorder = QColor::fromRgba(0xFF3A3A3C);
const QColor kKeyFill = QColor::fromRgba(0xFF2C2C2E);
const QColor kPadBorder = QColor::fromRgba(0xFF48484A);
const QColor kSelectFill = QColor::fromRgba(0xFF3A3A3C);
const QColor kLightGrey = QColor::fromRgba(0xFFF5F5F7);
const QColor kOnGreen = QColor::fromRgba(0xFF34C759);
const QColor kSleepRed = QColor::fromRgba(0xFFFF453A);
const QColor kSubtleFill = QColor(255, 255, 255, 15);

// The body's keys draw glyphs of the icon font, by the names their keys carry.
void paintBodyIcon(QPainter& p, const QRectF& box, const QString& icon, const QColor& colour) {
  paintRemoteIcon(p, box, icon, colour);
}

class Body : public QWidget {
 public:
  static constexpr int kShadowSide = 4, kShadowTop = 2, kShadowBottom = 8;
  Body(std::function<double()> opacity, QWidget* parent) : QWidget(parent), m_opacity(std::move(opacity)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity());
    // The shadow margins lie outside the body; the 1 px border sits on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(kShadowSide + 0.5, kShadowTop + 0.5, -kShadowSide - 0.5, -kShadowBottom - 0.5);
    // A soft shadow below the body.
    for (int i = 1; i <= 4; ++i) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 18));
      p.drawRoundedRect(r.translated(0, i), 36, 36);
    }
    p.setBrush(kBodyFill);
    p.setPen(QPen(kBodyBorder, 1));
    p.drawRoundedRect(r, 36, 36);
  }

 private:
  std::function<double()> m_opacity;
};

class ClickPad : public QWidget {
 public:
  static constexpr int kSize = 196;
  // Room round the circle for its shadow; the gaps to its neighbours are
  // measured from the circle, so the column takes this room off them.
  static constexpr int kRoomSide = 4, kRoomTop = 3, kRoomBottom = 5;
  ClickPad(std::function<double()> opacity, QWidget* parent) : QWidget(parent), m_opacity(std::move(opacity)) {
    setFixedSize(kSize + 2 * kRoomSide, kSize + kRoomTop + kRoomBottom);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity());
    const QRectF r(kRoomSide, kRoomTop, kSize, kSize);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(r.translated(0, 2));
    p.setBrush(kKeyFill);
    p.setPen(QPen(kPadBorder, 1.5));
    p.drawEllipse(r);
  }

 private:
  std::function<double()> m_opacity;
};

// A round key of the body at a fixed diameter, painted at the pad's opacity.
class PadButton : public QAbstractButton {
 public:
  PadButton(int diameter, std::function<double()> opacity, QWidget* parent)
      : QAbstractButton(parent), m_opacity(std::move(opacity)) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Draws on an antialiased painter at the pad's opacity, with no pen.
  virtual void paintKey(QPainter& p) = 0;
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity());
    p.setPen(Qt::NoPen);
    paintKey(p);
  }

 private:
  std::function<double()> m_opacity;
};

class SelectButton : public PadButton {
 public:
  SelectButton(std::function<double()> opacity, QWidget* parent) : PadButton(64, std::move(opacity), parent) {}

 protected:
  void paintKey(QPainter& p) override {
    p.setBrush(isDown() ? kSelectFill.lighter(130) : kSelectFill);
    p.drawEllipse(QRectF(rect()));
    p.setBrush(kLightGrey);
    p.drawEllipse(QRectF(width() / 2.0 - 7, height() / 2.0 - 7, 14, 14));
  }
};

// A round key of the body: the given icon colour on a dark or faint fill
// (the shared pad keys pick a contrast colour for filled circles).
class RoundKey : public PadButton {
 public:
  RoundKey(QString icon, QColor colour, QColor fill, int diameter, std::function<double()> opacity, QWidget* parent)
      : PadButton(diameter, std::move(opacity), parent), m_icon(std::move(icon)), m_colour(colour), m_fill(fill) {}

 protected:
  void paintKey(QPainter& p) override {
    p.setBrush(isDown() ? m_fill.lighter(160) : m_fill);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const qreal is = width() * 0.42;
    paintBodyIcon(p, QRectF((width() - is) / 2, (height() - is) / 2, is, is), m_icon, m_colour);
  }

 private:
  QString m_icon;
  QColor m_colour, m_fill;
};

class Rocker : public QWidget {
 public:
  Rocker(std::function<double()> opacity, QWidget* parent) : QWidget(parent), m_opacity(std::move(opacity)) {
    setFixedWidth(56);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity());
    p.setBrush(kKeyFill);
    p.setPen(QPen(kPadBorder, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
    p.setPen(QPen(kPadBorder, 1));
    p.drawLine(QPointF(8, height() / 2.0), QPointF(width() - 8, height() / 2.0));
  }

 private:
  std::function<double()> m_opacity;
};

}  // namespace apple_tv_pad_detail
using namespace apple_tv_pad_detail;

AppleTvRockerHalf::AppleTvRockerHalf(QString icon, QString label, std::function<double()> opacity, QWidget* parent)
    : RemoteHoldKey(parent), m_icon(std::move(icon)), m_label(std::move(label)), m_opacity(std::move(opacity)) {
  setFixedSize(56, 48);
  setAccessibleName(m_label);
  setToolTip(m_label);
  setCursor(Qt::PointingHandCursor);
}

void AppleTvRockerHalf::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(m_opacity ? m_opacity() : 1.0);
  if (isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 24));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 28, 28);
  }
  const QRectF box(width() / 2.0 - 13, height() / 2.0 - 13, 26, 26);
  paintBodyIcon(p, box, m_icon, kLightGrey);
}

AppleTvGraphicPad::AppleTvGraphicPad(std::function<void(RemoteKey)> send, bool enabled,
                                     std::optional<QString> powerOnHint, std::optional<QString> powerOffHint,
                                     QWidget* parent)
    : QWidget(parent), m_send(std::move(send)), m_enabled(enabled), m_opacity(enabled ? 1.0 : kDisabledOpacity) {
  setObjectName(QStringLiteral("appleTvGraphicPad"));
  auto opacity = [this] { return m_opacity; };
  auto* scroll = addPadScroll(this);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* area = new QWidget;
  scroll->setWidget(area);
  auto* centre = new QVBoxLayout(area);
  centre->setContentsMargins(12, 12, 12, 12);
  centre->addStretch(1);
  auto* body = new Body(opacity, area);
  body->setMaximumWidth(kMaxBodyWidth + 2 * Body::kShadowSide);
  body->setMinimumWidth(232 + 2 * Body::kShadowSide);
  // The body takes the full 268 where there is room (its power keys sit at
  // either end) and is centred between equal margins.
  body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* across = new QHBoxLayout;
  across->setContentsMargins(0, 0, 0, 0);
  across->addStretch(1);
  across->addWidget(body, 1000);
  across->addStretch(1);
  centre->addLayout(across);
  centre->addStretch(1);

  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(22, 22, 22, 30);
  col->setSpacing(0);

  auto* power = new QHBoxLayout;
  power->addWidget(roundKey(body, QStringLiteral("power"), QStringLiteral("On"), RemoteKey::powerOn, 40, kOnGreen, false,
                            powerOnHint));
  power->addStretch(1);
  power->addWidget(roundKey(body, QStringLiteral("power"), QStringLiteral("Sleep"), RemoteKey::powerOff, 40, kSleepRed,
                            false, powerOffHint));
  col->addLayout(power);
  col->addSpacing(18 - ClickPad::kRoomTop);

  auto* pad = new ClickPad(opacity, body);
  struct Dir {
    const char* icon;
    const char* label;
    RemoteKey key;
    QPoint centre;
  };
  // The circle's centre in the pad widget.
  const int cx = ClickPad::kSize / 2 + ClickPad::kRoomSide;
  const int cy = ClickPad::kSize / 2 + ClickPad::kRoomTop;
  const Dir dirs[] = {{"up", "Up", RemoteKey::up, {cx, ClickPad::kRoomTop + 30}},
                      {"down", "Down", RemoteKey::down, {cx, ClickPad::kSize + ClickPad::kRoomTop - 30}},
                      {"left", "Left", RemoteKey::left, {ClickPad::kRoomSide + 30, cy}},
                      {"right", "Right", RemoteKey::right, {ClickPad::kSize + ClickPad::kRoomSide - 30, cy}}};
  for (const Dir& d : dirs) {
    auto* k = new RemotePadKey(RemotePadKey::Shape::plain, QString::fromLatin1(d.icon), QString::fromLatin1(d.label), pad);
    k->setDiameter(34);
    k->setShowLabel(false);
    k->setIconColour(kLightGrey);
    k->setOpacitySource(opacity);
    k->setAccessibleName(k->label());
    k->setToolTip(k->label());
    k->setFixedSize(48, 48);
    k->move(d.centre - QPoint(24, 24));
    const RemoteKey key = d.key;
    connect(k, &RemotePadKey::fired, this, [this, key] { _tap(key); });
    m_keys << k;
  }
  auto* select = new SelectButton(opacity, pad);
  select->setAccessibleName(QStringLiteral("Select"));
  select->setToolTip(QStringLiteral("Select"));
  select->move(cx - 32, cy - 32);
  connect(select, &QAbstractButton::clicked, this, [this] {
    RemoteHaptics::current().selectionClick();
    _tap(RemoteKey::select);
  });
  select->setObjectName(QStringLiteral("Select"));
  m_keys << select;
  col->addWidget(pad, 0, Qt::AlignHCenter);
  col->addSpacing(18 - ClickPad::kRoomBottom);

  auto* nav = new QHBoxLayout;
  nav->addStretch(1);
  nav->addWidget(roundKey(body, QStringLiteral("left"), QStringLiteral("Back"), RemoteKey::back, 52, std::nullopt, false, {}));
  nav->addStretch(1);
  nav->addWidget(roundKey(body, QStringLiteral("tv"), QStringLiteral("Home"), RemoteKey::home, 52, std::nullopt, false, {}));
  nav->addStretch(1);
  col->addLayout(nav);
  col->addSpacing(16);
  col->addWidget(roundKey(body, QStringLiteral("play"), QStringLiteral("Play/Pause"), RemoteKey::playPause, 56, std::nullopt,
                          true, {}),
                 0, Qt::AlignHCenter);
  col->addSpacing(18);

  auto* rocker = new Rocker(opacity, body);
  auto* halves = new QVBoxLayout(rocker);
  halves->setContentsMargins(0, 0, 0, 0);
  halves->setSpacing(1);
  auto* plus = new AppleTvRockerHalf(QStringLiteral("plus"), QStringLiteral("Vol +"), opacity, rocker);
  auto* minus = new AppleTvRockerHalf(QStringLiteral("minus"), QStringLiteral("Vol \u2212"), opacity, rocker);
  halves->addWidget(plus);
  halves->addWidget(minus);
  for (auto [half, key] : {std::pair{plus, RemoteKey::volUp}, std::pair{minus, RemoteKey::volDown}}) {
    const RemoteKey k = key;
    connect(half, &AppleTvRockerHalf::tapped, this, [this, k] { _tap(k); });
    connect(half, &AppleTvRockerHalf::repeated, this, [this, k] { _tap(k); });
    m_keys << half;
  }
  col->addWidget(rocker, 0, Qt::AlignHCenter);

  // Inert while not ready: no key takes input.
  body->setEnabled(m_enabled);
}

QAbstractButton* AppleTvGraphicPad::roundKey(QWidget* parent, const QString& icon, const QString& label, RemoteKey key,
                                             int diameter, std::optional<QColor> colour, bool emphasised,
                                             const std::optional<QString>& tooltip) {
  auto* k = new RoundKey(icon, colour.value_or(kLightGrey), emphasised ? kKeyFill : kSubtleFill, diameter,
                         [this] { return m_opacity; }, parent);
  k->setToolTip(tooltip.value_or(label));
  k->setAccessibleName(label);
  connect(k, &QAbstractButton::clicked, this, [this, key] {
    RemoteHaptics::current().selectionClick();
    _tap(key);
  });
  m_keys << k;
  return k;
}

void AppleTvGraphicPad::fadeFrom(double from) {
  const double target = targetOpacity();
  if (from < 0 || qFuzzyCompare(from, target)) return;
  if (!m_fade) {
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      m_opacity = v.toDouble();
      update();
    });
  }
  m_fade->stop();
  m_opacity = from;
  m_fade->setStartValue(from);
  m_fade->setEndValue(target);
  m_fade->start();
}

QAbstractButton* AppleTvGraphicPad::key(const QString& label) const {
  for (QAbstractButton* k : m_keys)
    if (k->accessibleName() == label) return k;
  return nullptr;
}

QStringList AppleTvGraphicPad::labels() const {
  QStringList out;
  for (QAbstractButton* k : m_keys) out << k->accessibleName();
  return out;
}

void AppleTvGraphicPad::_tap(RemoteKey key) {
  if (!m_enabled || !m_send) return;
  m_send(key);
}

}  // namespace brelo
