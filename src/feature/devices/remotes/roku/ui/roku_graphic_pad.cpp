#include "feature/devices/remotes/roku/ui/roku_graphic_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/devices/remotes/remote_haptics.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/roku/ui/roku_services_strip.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

const QColor kPowerOnTint = theme::kPowerOn;
const QColor kPowerOffTint = theme::kPowerOff;
constexpr int kDpad = 184;
constexpr int kDpadCentre = 58;
constexpr int kDpadDot = 12;
constexpr int kPartGap = 14;

// The round direction pad: its ring is painted, its keys sit on it.
class RokuDpad : public QWidget {
 public:
  RokuDpad(QColor accent, QWidget* parent) : QWidget(parent), m_accent(accent) { setFixedSize(kDpad, kDpad); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(rokuPadOpacity(this));
    p.setPen(QPen(theme::withOpacity(m_accent, 0.35), 2));
    p.setBrush(theme::kSurfaceContainerHighest);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

 private:
  QColor m_accent;
};

QLabel* rockerHeading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = theme::font(theme::kLabelSmall, true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurfaceVariant, 0.7).name(QColor::HexArgb)));
  return l;
}

// The keys' circles spaced evenly: equal room before, between and after them.
// Each key is wider than its circle (for its caption), so the ends get that
// margin as fixed space and the stretches between are all equal.
void spaceRokuKeysEvenly(QHBoxLayout* row, const QList<RokuKey*>& keys) {
  row->setSpacing(0);
  const int inset = keys.isEmpty() ? 0 : (keys.first()->sizeHint().width() - keys.first()->diameter()) / 2;
  row->addSpacing(inset);
  row->addStretch(1);
  for (RokuKey* k : keys) {
    row->addWidget(k, 0, Qt::AlignTop);
    row->addStretch(1);
  }
  row->addSpacing(inset);
}

}  // namespace

RokuGraphicPad::RokuGraphicPad(RokuPadInputs inputs, QWidget* parent) : QWidget(parent), m_in(std::move(inputs)) {
  setObjectName(QStringLiteral("rokuGraphicPad"));
  auto* scroll = addPadScroll(this);
  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 4, 0, 16);
  auto* column = new QWidget(holder);
  column->setMaximumWidth(kMaxWidth);
  centre->addStretch(1);
  centre->addWidget(column, 100);
  centre->addStretch(1);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(kPartGap);

  auto send = [this](RemoteKey k) {
    return [this, k] {
      if (m_in.onSend) m_in.onSend(k);
    };
  };
  auto byName = [this](const char* name) {
    return [this, n = QString::fromLatin1(name)] {
      if (m_in.onKeyName) m_in.onKeyName(n);
    };
  };

  // Row 1.
  auto* row1 = new QHBoxLayout;
  RokuKey* on = addKey(column, QStringLiteral("powerOn"), QStringLiteral("On"), 48, send(RemoteKey::powerOn));
  on->setTint(kPowerOnTint);
  if (m_in.powerOnHint) on->setToolTip(*m_in.powerOnHint);
  RokuKey* off = addKey(column, QStringLiteral("powerOff"), QStringLiteral("Off"), 48, send(RemoteKey::powerOff));
  off->setTint(kPowerOffTint);
  if (m_in.powerOffHint) off->setToolTip(*m_in.powerOffHint);
  RokuKey* home = addKey(column, QStringLiteral("home"), QStringLiteral("Home"), 48, send(RemoteKey::home));
  home->setTint(m_in.accent);
  RokuKey* back = addKey(column, QStringLiteral("back"), QStringLiteral("Back"), 48, send(RemoteKey::back));
  back->setTint(m_in.accent);
  RokuKey* mute = addKey(column, QStringLiteral("mute"), QStringLiteral("Mute"), 48, send(RemoteKey::mute));
  spaceRokuKeysEvenly(row1, {on, off, home, back, mute});
  col->addLayout(row1);

  // Row 2: the rockers around the direction pad.
  auto* row2 = new QHBoxLayout;
  auto* vol = new QVBoxLayout;
  vol->setSpacing(6);
  vol->addStretch(1);
  vol->addWidget(rockerHeading(QStringLiteral("VOL"), column));
  vol->addWidget(addKey(column, QStringLiteral("volUp"), QStringLiteral("Vol +"), 44, send(RemoteKey::volUp)), 0, Qt::AlignHCenter);
  vol->addWidget(addKey(column, QStringLiteral("volDown"), QStringLiteral("Vol \u2212"), 44, send(RemoteKey::volDown)), 0, Qt::AlignHCenter);
  vol->addStretch(1);
  row2->addLayout(vol);
  row2->addStretch(1);
  auto* dpad = new RokuDpad(m_in.accent, column);
  struct Arrow {
    const char* icon;
    const char* label;
    RemoteKey key;
    int x, y;
  };
  const int a = 40;
  for (const Arrow& ar : {Arrow{"up", "Up", RemoteKey::up, (kDpad - a) / 2, 8},
                          Arrow{"down", "Down", RemoteKey::down, (kDpad - a) / 2, kDpad - a - 8},
                          Arrow{"left", "Left", RemoteKey::left, 8, (kDpad - a) / 2},
                          Arrow{"right", "Right", RemoteKey::right, kDpad - a - 8, (kDpad - a) / 2}}) {
    auto* k = new RokuKey(RokuKey::Look::plain, QString::fromLatin1(ar.icon), QString(), dpad);
    k->setObjectName(QStringLiteral("rokuDpadArrow"));
    k->setAccessibleName(QString::fromLatin1(ar.label));
    k->setToolTip(QString::fromLatin1(ar.label));
    k->setTint(m_in.accent);
    k->setGeometry(ar.x, ar.y, a, a);
    const RemoteKey key = ar.key;
    connect(k, &RemotePadKey::fired, this, [this, key] {
      if (m_in.onSend) m_in.onSend(key);
    });
    m_keys << k;
  }
  auto* ok = new RokuKey(RokuKey::Look::round, QStringLiteral("ok"), QString(), dpad);
  ok->setAccessibleName(QStringLiteral("OK"));
  ok->setToolTip(QStringLiteral("OK"));
  ok->setDiameter(kDpadCentre);
  ok->setFill(m_in.accent);
  // A small dot, not a full-size glyph.
  ok->setIconSize(kDpadDot);
  ok->setGeometry((kDpad - kDpadCentre) / 2, (kDpad - kDpadCentre) / 2, kDpadCentre, kDpadCentre);
  connect(ok, &RemotePadKey::fired, this, [this] {
    if (m_in.onSend) m_in.onSend(RemoteKey::select);
  });
  m_keys << ok;
  row2->addWidget(dpad);
  row2->addStretch(1);
  auto* play = new QVBoxLayout;
  play->setSpacing(6);
  play->addStretch(1);
  play->addWidget(rockerHeading(QStringLiteral("PLAY"), column));
  play->addWidget(addKey(column, QStringLiteral("rev"), QStringLiteral("Rev"), 44, send(RemoteKey::rev)), 0, Qt::AlignHCenter);
  RokuKey* pp = addKey(column, QStringLiteral("play"), QStringLiteral("Play"), 44, send(RemoteKey::playPause));
  pp->setFill(m_in.accent);
  play->addWidget(pp, 0, Qt::AlignHCenter);
  play->addWidget(addKey(column, QStringLiteral("fwd"), QStringLiteral("Fwd"), 44, send(RemoteKey::fwd)), 0, Qt::AlignHCenter);
  play->addStretch(1);
  row2->addLayout(play);
  col->addLayout(row2);

  // Row 3.
  auto* row3 = new QHBoxLayout;
  RokuKey* info = addKey(column, QStringLiteral("info"), QStringLiteral("Info"), 44, send(RemoteKey::info));
  RokuKey* replay = addKey(column, QStringLiteral("replay"), QStringLiteral("Replay"), 44, send(RemoteKey::instantReplay));
  RokuKey* search = addKey(column, QStringLiteral("search"), QStringLiteral("Search"), 44, byName("Search"));
  RokuKey* find = addKey(column, QStringLiteral("find"), QStringLiteral("Find"), 44, byName("FindRemote"));
  // "Type" opens the keyboard directly, without the tap haptic.
  auto* type = new RokuKey(RokuKey::Look::round, QStringLiteral("keyboard"), QStringLiteral("Type"), column);
  type->setDiameter(44);
  type->setTint(m_in.accent);
  connect(type, &QAbstractButton::clicked, this, [this] {
    if (m_in.onKeyboard) m_in.onKeyboard();
  });
  m_keys << type;
  spaceRokuKeysEvenly(row3, {info, replay, search, find, type});
  col->addLayout(row3);

  // Row 4.
  RokuServicesStrip::Config strip{m_in.favourites, m_in.iconBase, m_in.onLaunch, m_in.onEditFavourites, m_in.enabled,
                                  [] { RemoteHaptics::current().selectionClick(); }};
  m_strip = new RokuServicesStrip(strip, column);
  col->addWidget(m_strip);
  col->addStretch(1);
  scroll->setWidget(holder);
  applyRokuPadEnabled(this, m_in.enabled, m_in.fadeFrom);
}

RokuKey* RokuGraphicPad::addKey(QWidget* parent, const QString& icon, const QString& label, int diameter,
                                std::function<void()> action) {
  auto* k = new RokuKey(RokuKey::Look::round, icon, label, parent);
  k->setDiameter(diameter);
  // The key's own tap already gave the selection click.
  connect(k, &RemotePadKey::fired, this, [this, action = std::move(action)] {
    if (m_in.enabled) action();
  });
  m_keys << k;
  return k;
}

RokuKey* RokuGraphicPad::key(const QString& label) const {
  for (RokuKey* k : m_keys)
    if (k->accessibleName() == label) return k;
  return nullptr;
}

}  // namespace brelo
