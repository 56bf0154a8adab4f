#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include "common/app_paths.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kRokuChipHeight = 34;
constexpr int kRokuChipIcon = 16;
constexpr int kRokuChipRadius = 10;
constexpr int kRokuRoundLabel = 16;

QColor rokuSurfaceHighest() { return theme::kPrimaryContainer; }

}  // namespace

void paintRokuIcon(QPainter& p, const QRectF& box, const QString& icon, const QColor& colour) {
  const qreal s = std::min(box.width(), box.height());
  const QPointF c = box.center();
  auto pt = [&](qreal x, qreal y) { return QPointF(c.x() + x * s, c.y() + y * s); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, std::max<qreal>(1.4, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QString& n = icon;
  if (n == QLatin1String("search")) {
    p.drawEllipse(pt(-0.08, -0.08), s * 0.24, s * 0.24);
    p.drawLine(pt(0.1, 0.1), pt(0.34, 0.34));
  } else if (n == QLatin1String("find")) {
    p.drawEllipse(c, s * 0.08, s * 0.08);
    p.drawArc(QRectF(pt(-0.26, -0.26), pt(0.26, 0.26)), 120 * 16, 120 * 16);
    p.drawArc(QRectF(pt(-0.26, -0.26), pt(0.26, 0.26)), -60 * 16, 120 * 16);
    p.drawArc(QRectF(pt(-0.42, -0.42), pt(0.42, 0.42)), 125 * 16, 110 * 16);
    p.drawArc(QRectF(pt(-0.42, -0.42), pt(0.42, 0.42)), -55 * 16, 110 * 16);
  } else if (n == QLatin1String("keyboard")) {
    p.drawRoundedRect(QRectF(pt(-0.42, -0.26), pt(0.42, 0.26)), s * 0.06, s * 0.06);
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 4; ++i) p.drawPoint(pt(-0.24 + i * 0.16, -0.1 + row * 0.14));
    p.drawLine(pt(-0.16, 0.15), pt(0.16, 0.15));
  } else if (n == QLatin1String("hdmi")) {
    QPainterPath path;
    path.moveTo(pt(-0.38, -0.16));
    path.lineTo(pt(0.38, -0.16));
    path.lineTo(pt(0.38, 0.02));
    path.lineTo(pt(0.22, 0.18));
    path.lineTo(pt(-0.22, 0.18));
    path.lineTo(pt(-0.38, 0.02));
    path.closeSubpath();
    p.drawPath(path);
  } else if (n == QLatin1String("tuner")) {
    p.drawRoundedRect(QRectF(pt(-0.4, -0.2), pt(0.4, 0.32)), s * 0.05, s * 0.05);
    p.drawLine(pt(-0.18, -0.42), pt(0, -0.2));
    p.drawLine(pt(0.18, -0.42), pt(0, -0.2));
  } else if (n == QLatin1String("av")) {
    p.drawEllipse(c, s * 0.34, s * 0.34);
    p.setBrush(colour);
    p.drawEllipse(c, s * 0.1, s * 0.1);
  } else if (n == QLatin1String("backspace")) {
    QPainterPath path;
    path.moveTo(pt(-0.42, 0));
    path.lineTo(pt(-0.18, -0.26));
    path.lineTo(pt(0.42, -0.26));
    path.lineTo(pt(0.42, 0.26));
    path.lineTo(pt(-0.18, 0.26));
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(pt(0.0, -0.1), pt(0.2, 0.1));
    p.drawLine(pt(0.2, -0.1), pt(0.0, 0.1));
  } else if (n == QLatin1String("enter")) {
    p.drawLine(pt(0.34, -0.3), pt(0.34, 0.1));
    p.drawLine(pt(0.34, 0.1), pt(-0.3, 0.1));
    p.drawLine(pt(-0.3, 0.1), pt(-0.12, -0.08));
    p.drawLine(pt(-0.3, 0.1), pt(-0.12, 0.28));
  } else if (n == QLatin1String("game")) {
    p.drawRoundedRect(QRectF(pt(-0.42, -0.2), pt(0.42, 0.24)), s * 0.18, s * 0.18);
    p.drawLine(pt(-0.26, 0.02), pt(-0.1, 0.02));
    p.drawLine(pt(-0.18, -0.06), pt(-0.18, 0.1));
    p.drawPoint(pt(0.14, 0.0));
    p.drawPoint(pt(0.26, 0.08));
  } else if (n == QLatin1String("edit")) {
    p.drawLine(pt(-0.3, 0.3), pt(0.24, -0.24));
    p.drawLine(pt(-0.3, 0.3), pt(-0.34, 0.34));
    p.drawLine(pt(0.16, -0.32), pt(0.32, -0.16));
  } else if (n == QLatin1String("apps")) {
    const qreal q = 0.16;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) p.drawRoundedRect(QRectF(pt(-0.34 + i * 0.4, -0.34 + j * 0.4), QSizeF(s * 0.28, s * 0.28)), s * q * 0.3, s * q * 0.3);
  } else {
    paintRemoteIcon(p, box, icon, colour);
  }
  p.restore();
}

QPixmap rokuAppsIcon(int size, const QColor& colour) {
  return glyphIcon(kIconApps, colour, size).pixmap(size, size);
}

QPixmap rokuFallbackChannelIcon(int box, int glyph) {
  QPixmap out(box, box);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawPixmap((box - glyph) / 2, (box - glyph) / 2, rokuAppsIcon(glyph, theme::kOnSurface));
  return out;
}

QPixmap rokuRoundedChannelIcon(const QPixmap& src, int size, qreal radius) {
  QPixmap out(size, size);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
  p.setClipPath(clip);
  p.drawPixmap(QRect(0, 0, size, size), src);
  return out;
}

RokuKey::RokuKey(Look look, QString icon, QString label, QWidget* parent)
    : RemotePadKey(look == Look::round ? Shape::circle : look == Look::plain ? Shape::plain : Shape::tile, icon, label, parent),
      m_look(look),
      m_iconName(std::move(icon)),
      m_text(std::move(label)) {}

QSize RokuKey::sizeHint() const {
  if (m_look == Look::round) return {std::max(diameter(), 56), diameter() + (m_text.isEmpty() ? 0 : kRokuRoundLabel)};
  if (m_look == Look::plain) return {40, 40};
  const QFontMetrics fm(theme::font(theme::kLabelMedium, true));
  return {12 + kRokuChipIcon + 5 + fm.horizontalAdvance(m_text) + 14, kRokuChipHeight};
}

void RokuKey::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(rokuPadOpacity(this));
  const QColor bg = m_fillColour.value_or(rokuSurfaceHighest());
  const QColor fg = m_fillColour ? remoteContrastOn(*m_fillColour) : m_tint.value_or(theme::kOnSurface);
  const QColor shown = isDown() ? bg.lighter(150) : bg;
  if (m_look == Look::plain) {
    const qreal is = 32;
    paintRokuIcon(p, QRectF((width() - is) / 2, (height() - is) / 2, is, is), m_iconName, isDown() ? fg.lighter(140) : fg);
    return;
  }
  if (m_look == Look::chip) {
    p.setPen(Qt::NoPen);
    p.setBrush(shown);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRokuChipRadius, kRokuChipRadius);
    const QRectF iconBox(12, (height() - kRokuChipIcon) / 2.0, kRokuChipIcon, kRokuChipIcon);
    paintRokuIcon(p, iconBox, m_iconName, fg);
    p.setPen(m_fillColour ? fg : theme::kOnSurface);
    p.setFont(theme::font(theme::kLabelMedium, true));
    p.drawText(QRectF(iconBox.right() + 5, 0, width() - iconBox.right() - 5 - 8, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_text);
    return;
  }
  const int d = diameter();
  const QRectF circle((width() - d) / 2.0, 0, d, d);
  p.setPen(Qt::NoPen);
  p.setBrush(shown);
  p.drawEllipse(circle.adjusted(1, 1, -1, -1));
  const qreal is = d > 44 ? 24 : 20;
  paintRokuIcon(p, QRectF(circle.center().x() - is / 2, circle.center().y() - is / 2, is, is), m_iconName, fg);
  if (m_text.isEmpty()) return;
  p.setPen(theme::withOpacity(theme::kOnSurface, 0.8));
  p.setFont(theme::font(theme::kLabelSmall));
  const QRectF lr(0, d + 2, width(), kRokuRoundLabel - 2);
  p.drawText(lr, Qt::AlignCenter, p.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

namespace {
constexpr const char* kPadOpacityProperty = "rokuPadOpacity";
}  // namespace

void applyRokuPadEnabled(QWidget* pad, bool enabled, std::optional<double> from) {
  // Each key and tile draws itself at the pad's opacity; an opacity effect
  // over the scrolling pad would draw through to whatever lies below it.
  pad->setEnabled(enabled);
  const double target = enabled ? 1.0 : kRokuDisabledOpacity;
  pad->setProperty(kPadOpacityProperty, from.value_or(target));
  if (!from || std::abs(*from - target) < 1e-3) return;
  auto* fade = new QVariantAnimation(pad);
  fade->setObjectName(QStringLiteral("rokuPadFade"));
  fade->setStartValue(*from);
  fade->setEndValue(target);
  fade->setDuration(kRokuFadeMs);
  QObject::connect(fade, &QVariantAnimation::valueChanged, pad, [pad](const QVariant& v) {
    pad->setProperty(kPadOpacityProperty, v.toDouble());
    for (QWidget* part : pad->findChildren<QWidget*>()) part->update();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

double rokuPadOpacity(const QWidget* part) {
  for (const QWidget* w = part; w; w = w->parentWidget()) {
    const QVariant v = w->property(kPadOpacityProperty);
    if (!v.isValid()) continue;
    // A part disabled on its own stays dimmed within an enabled pad.
    if (part != w && !part->isEnabledTo(w)) return std::min(v.toDouble(), kRokuDisabledOpacity);
    return v.toDouble();
  }
  return part && part->isEnabled() ? 1.0 : kRokuDisabledOpacity;
}

namespace {

QNetworkAccessManager& iconClient() {
  static QNetworkAccessManager* manager = [] {
    auto* m = new QNetworkAccessManager;
    auto* cache = new QNetworkDiskCache(m);
    const QString dir = AppPaths::supportDir() + QStringLiteral("/roku_icon_cache");
    QDir().mkpath(dir);
    cache->setCacheDirectory(dir);
    m->setCache(cache);
    m->setTransferTimeout(5000);
    return m;
  }();
  return *manager;
}

}  // namespace

void loadRokuIcon(const QUrl& url, QObject* receiver, std::function<void(const QPixmap&)> done) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  QNetworkReply* reply = iconClient().get(request);
  QPointer<QObject> guard(receiver);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, done = std::move(done)] {
    reply->deleteLater();
    if (!guard) return;
    QPixmap pm;
    if (reply->error() == QNetworkReply::NoError) pm.loadFromData(reply->readAll());
    done(pm);
  });
}

}  // namespace brelo
