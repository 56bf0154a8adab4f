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

QColor rokuSurfaceHighest() { return theme::kSurfaceContainerHighest; }

// The chip's label: the medium label style at weight 600.
QFont rokuChipFont() {
  QFont f = theme::font(theme::kLabelMedium);
  f.setWeight(QFont::DemiBold);
  return f;
}

}  // namespace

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
  const QFontMetrics fm(rokuChipFont());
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
    paintRemoteIcon(p, QRectF((width() - is) / 2, (height() - is) / 2, is, is), m_iconName, isDown() ? fg.lighter(140) : fg);
    return;
  }
  if (m_look == Look::chip) {
    p.setPen(Qt::NoPen);
    p.setBrush(shown);
    // A fill without a pen covers the whole widget, so chips stand exactly
    // their layout's gap apart with crisp edges.
    p.drawRoundedRect(QRectF(rect()), kRokuChipRadius, kRokuChipRadius);
    const QRectF iconBox(12, (height() - kRokuChipIcon) / 2.0, kRokuChipIcon, kRokuChipIcon);
    paintRemoteIcon(p, iconBox, m_iconName, fg);
    p.setPen(m_fillColour ? fg : theme::kOnSurface);
    p.setFont(rokuChipFont());
    p.drawText(QRectF(iconBox.right() + 5, 0, width() - iconBox.right() - 5 - 8, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_text);
    return;
  }
  const int d = diameter();
  const QRectF circle((width() - d) / 2.0, 0, d, d);
  p.setPen(Qt::NoPen);
  p.setBrush(shown);
  p.drawEllipse(circle);
  const qreal is = m_iconSize.value_or(d > 44 ? 24 : 20);
  paintRemoteIcon(p, QRectF(circle.center().x() - is / 2, circle.center().y() - is / 2, is, is), m_iconName, fg);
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
