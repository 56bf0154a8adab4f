#include "feature/devices/remotes/hub/ui/hub_panels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/remote_key_support.h"
#include "widgets/divider_line.h"
#include "widgets/elided_label.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::remotes::hub {

namespace {

constexpr int kLongPressMs = 500;

QString panelMemberLabel(const DeviceItem& d) { return d.tag.isEmpty() ? d.displayName : d.tag; }

// The round brand badge with the online dot at its lower right.
class MemberAvatar : public QWidget {
 public:
  MemberAvatar(QString letter, QColor brand, QColor dot, int radius, QWidget* parent)
      : QWidget(parent), m_letter(std::move(letter)), m_brand(brand), m_dot(dot), m_radius(radius) {
    setFixedSize(radius * 2 + 4, radius * 2 + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_brand);
    p.drawEllipse(QRectF(0, 0, m_radius * 2, m_radius * 2));
    p.setPen(Qt::white);
    p.setFont(theme::font(m_radius >= 14 ? theme::kLabelLarge : theme::kLabelMedium, true));
    p.drawText(QRectF(0, 0, m_radius * 2, m_radius * 2), Qt::AlignCenter, m_letter);
    const double d = 9;
    const QRectF dot(m_radius * 2 - d + 2, m_radius * 2 - d + 2, d, d);
    p.setPen(QPen(theme::colorScheme().surface, 2));
    p.setBrush(m_dot);
    p.drawEllipse(dot);
  }

 private:
  QString m_letter;
  QColor m_brand, m_dot;
  int m_radius;
};

QPushButton* textButton(const QString& text, bool enabled, QWidget* parent, std::function<void()> onClick) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setEnabled(enabled);
  b->setFont(theme::font(theme::kLabelMedium));
  QObject::connect(b, &QPushButton::clicked, parent, [onClick] {
    if (onClick) onClick();
  });
  return b;
}

constexpr int kChipIconSize = 16;
constexpr int kRailIconSize = 20;
// A member row that is not chosen is drawn faded to this share.
constexpr double kUnselectedRowOpacity = 0.45;

// What the rail stands on.
QColor railFill() { return theme::colorScheme().primaryContainer; }

QPushButton* chip(const QString& text, bool chosen, bool enabled, QWidget* parent, std::function<void()> onClick) {
  auto* b = new QPushButton(text, parent);
  b->setCheckable(true);
  b->setChecked(chosen);
  b->setEnabled(enabled);
  b->setFont(theme::font(theme::kLabelMedium));
  const QColor accent = theme::colorScheme().primary;
  // Outlined on the page's colour; a chosen chip is filled with the accent.
  b->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: transparent; border: 1px solid %1;"
                                  " border-radius: 8px; padding: 4px 10px; }"
                                  "QPushButton:checked { background: %2; }"
                                  "QPushButton:disabled { color: %4; }")
                       .arg(theme::withOpacity(theme::colorScheme().onSurface, 0.4).name(QColor::HexArgb),
                            theme::withOpacity(accent, 0.35).name(QColor::HexArgb),
                            theme::colorScheme().onSurface.name(QColor::HexArgb),
                            theme::kDisabledContent.name(QColor::HexArgb)));
  QObject::connect(b, &QPushButton::clicked, parent, [b, chosen, onClick] {
    b->setChecked(chosen);  // the page redraws with the new state
    if (onClick) onClick();
  });
  return b;
}

}  // namespace

QString hubCountOf(int n) { return QStringLiteral("%1 remote%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s")); }

QString hubRailSummary(int n, int k, bool compact) {
  if (n == 0) return QStringLiteral("No remotes");
  if (k == 0) return compact ? QStringLiteral("0 selected") : QStringLiteral("Nothing selected");
  if (k == n) return compact ? QStringLiteral("All") : QStringLiteral("All \u00b7 %1").arg(n);
  return compact ? QStringLiteral("%1/%2").arg(k).arg(n) : QStringLiteral("%1 of %2 selected").arg(k).arg(n);
}

QString hubStripHeading(int m, int k, bool all, const std::optional<QString>& groupName) {
  if (m == 0) return QStringLiteral("Add remotes to the hub");
  if (k == 0) return QStringLiteral("Nothing selected \u2014 pick remotes or All");
  if (all) return QStringLiteral("Sending to all \u00b7 ") + hubCountOf(m);
  if (groupName) return QStringLiteral("Sending to %1 \u00b7 ").arg(*groupName) + hubCountOf(k);
  return hubCountOf(k) + QStringLiteral(" selected");
}

// ---------------------------------------------------------------- rail

HubMemberRow::HubMemberRow(const DeviceItem& member, const HubMemberRailInput& input, QWidget* parent)
    : QFrame(parent), m_member(member), m_input(input), m_enabled(input.enabled) {
  setObjectName(QStringLiteral("hubMemberRow%1").arg(member.id));
  const bool selected = input.selected.contains(member.id);
  const bool isDefault = input.defaultMemberId == member.id;
  const bool paired = RemoteHubStore::hasPairingCredentials(member);
  const QString brand = RemoteHubStore::brandLabel(member);
  const QString online = input.onlineLabel ? input.onlineLabel(member) : QString();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(6);
  auto* box = new QCheckBox(this);
  box->setChecked(selected);
  box->setEnabled(input.enabled);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the selection; the row takes the tap
  box->setFocusPolicy(Qt::NoFocus);
  if (input.compact) box->setFixedSize(28, 28);
  row->addWidget(box);
  auto* avatar = new MemberAvatar(brand.left(1), input.brandColor ? input.brandColor(member) : theme::kPrimary,
                                  input.dotColor ? input.dotColor(member) : theme::kWarning, input.compact ? 14 : 12,
                                  this);
  avatar->setObjectName(QStringLiteral("hubMemberAvatar"));
  avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (input.compact) {
    row->addStretch(1);
    row->addWidget(avatar);
    row->addStretch(1);
    QStringList tip{panelMemberLabel(member), brand};
    if (!member.ipaddr.isEmpty()) tip << member.ipaddr;
    tip << online;
    if (selected) tip << QStringLiteral("selected");
    setToolTip(tip.join(QStringLiteral(" \u00b7 ")));
  } else {
    // The avatar leads the title line; the subtitle runs under both, from the
    // avatar's edge, so that the brand and state take the row's whole width.
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(row->spacing());
    titleLine->addWidget(avatar);
    // Both lines are cut to the room the row really gets (less when the rail
    // shows its scroll bar), so a row never pushes the rail wider.
    auto* title = new ElidedLabel(this);
    title->setObjectName(QStringLiteral("hubMemberTitle"));
    title->setFont(theme::font(theme::kBodyMedium));
    title->setFullText(panelMemberLabel(member));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QStringList sub{brand};
    if (paired) sub << QStringLiteral("Paired");
    if (isDefault) sub << QStringLiteral("Default");
    sub << online;
    auto* subtitle = new ElidedLabel(this);
    subtitle->setObjectName(QStringLiteral("hubMemberSubtitle"));
    subtitle->setFont(theme::font(theme::kLabelSmall));
    subtitle->setFullText(sub.join(QStringLiteral(" \u00b7 ")));
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLine->addWidget(title, 1);
    texts->addLayout(titleLine);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
  }
  auto* menuButton = new QToolButton(this);
  menuButton->setObjectName(QStringLiteral("hubMemberMenu"));
  menuButton->setIcon(glyphIcon(kIconMoreVert, theme::colorScheme().onSurface, kRailIconSize));
  menuButton->setAutoRaise(true);
  menuButton->setFixedWidth(28);
  menuButton->setEnabled(input.enabled);
  connect(menuButton, &QToolButton::clicked, this, [this, menuButton] {
    QMenu* menu = buildMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
  });
  // The button's glyph keeps its own clear room inside its width: the texts
  // run up to the button without a gap of their own.
  if (!input.compact) row->addSpacing(-row->spacing());
  row->addWidget(menuButton);
  if (!selected) {
    // Faded, but never past the point where the row's words stop reading on the rail.
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(theme::readableOpacity(theme::colorScheme().onSurface, railFill(), kUnselectedRowOpacity));
    setGraphicsEffect(fade);
  }
  setEnabled(input.enabled);
  m_hold = PreciseTimer::singleShot(this);
  connect(m_hold, &QTimer::timeout, this, [this] {
    m_held = true;
    longPress();
  });
}

QMenu* HubMemberRow::buildMenu() {
  auto* menu = new QMenu(this);
  const DeviceItem member = m_member;
  const HubMemberRailInput& in = m_input;
  auto add = [&](const QString& text, const char* value, bool enabled, const std::function<void(const DeviceItem&)>& f) {
    QAction* a = menu->addAction(text);
    a->setData(QString::fromLatin1(value));
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::triggered, menu, [f, member] {
      if (f) f(member);
    });
  };
  add(QStringLiteral("Open pad"), "open", true, in.openPad);
  add(QStringLiteral("Set as default"), "default", in.defaultMemberId != member.id, in.setDefault);
  add(QStringLiteral("Forget pairing"), "forget", RemoteHubStore::hasPairingCredentials(member), in.forgetPairing);
  add(QStringLiteral("Remove from hub"), "remove", true, in.remove);
  return menu;
}

void HubMemberRow::tap() {
  if (m_enabled && m_input.toggle) m_input.toggle(m_member.id);
}

void HubMemberRow::longPress() {
  if (m_enabled && m_input.openPad) m_input.openPad(m_member);
}

void HubMemberRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_enabled) {
    m_held = false;
    m_hold->start(kLongPressMs);
  }
  QFrame::mousePressEvent(event);
}

void HubMemberRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_enabled) {
    const bool wasHeld = m_held;
    m_hold->stop();
    if (!wasHeld && rect().contains(event->position().toPoint())) tap();  // may rebuild the rail: last
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

HubMemberRail::HubMemberRail(HubMemberRailInput input, QWidget* parent) : QFrame(parent), m_input(std::move(input)) {
  setObjectName(QStringLiteral("hubMemberRail"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, railFill());
  setPalette(pal);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(4);
  const int n = int(m_input.members.size());
  int k = 0;
  for (const DeviceItem& m : m_input.members) k += m_input.selected.contains(m.id);
  auto* header = new QHBoxLayout();
  QLabel* icon = glyphIconLabel(kIconDevices, theme::colorScheme().primary, kRailIconSize, this);
  auto* summary = new QLabel(hubRailSummary(n, k, m_input.compact), this);
  summary->setObjectName(QStringLiteral("hubRailSummary"));
  summary->setFont(theme::font(theme::kLabelLarge, true));
  summary->setWordWrap(true);
  header->addWidget(icon);
  header->addWidget(summary, 1);
  col->addLayout(header);
  if (n > 0) {
    auto* buttons = new QWidget(this);
    auto* flow = new ChipFlowLayout(buttons);
    flow->setSpacings(2, 2);
    flow->addWidget(textButton(QStringLiteral("All"), m_input.enabled, buttons, m_input.selectAll));
    flow->addWidget(textButton(QStringLiteral("Clear"), m_input.enabled && k > 0, buttons, m_input.clear));
    flow->addWidget(textButton(m_input.compact ? QStringLiteral("Groups") : QStringLiteral("Groups\u2026"),
                               m_input.enabled, buttons, m_input.manageGroups));
    col->addWidget(buttons);
  }
  col->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, this));
  if (n == 0) {
    auto* empty = new QLabel(QStringLiteral("Add remotes with +"), this);
    empty->setWordWrap(true);
    col->addWidget(empty);
  }
  for (const DeviceItem& m : m_input.members) col->addWidget(new HubMemberRow(m, m_input, this));
  col->addStretch(1);
}

QList<HubMemberRow*> HubMemberRail::rows() const { return findChildren<HubMemberRow*>(); }

// ---------------------------------------------------------------- strip

HubTargetStrip::HubTargetStrip(HubTargetStripInput input, QWidget* parent) : QWidget(parent), m_input(std::move(input)) {
  setObjectName(QStringLiteral("hubTargetStrip"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  auto* title = new QLabel(heading(), this);
  title->setObjectName(QStringLiteral("hubStripHeading"));
  title->setFont(theme::font(theme::kLabelMedium, true));
  const QColor tone = m_input.selectedCount == 0 ? theme::colorScheme().error
                                                 : theme::kSecondaryText;
  title->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name(QColor::HexArgb)));
  col->addWidget(title);
  auto* chips = new QWidget(this);
  auto* flow = new ChipFlowLayout(chips);
  flow->setSpacings(6, 6);
  const int m = m_input.memberCount;
  flow->addWidget(chip(QStringLiteral("All"), m_input.allSelected && m > 0, m_input.enabled && m > 0, chips, m_input.selectAll));
  for (const RemoteHubGroup& g : m_input.groups) {
    const auto apply = m_input.applyGroup;
    flow->addWidget(chip(QStringLiteral("%1 (%2)").arg(g.name, QString::number(g.memberIds.size())),
                         m_input.activeGroupId == g.id, m_input.enabled, chips, [apply, g] {
                           if (apply) apply(g);
                         }));
  }
  flow->addWidget(chip(QStringLiteral("Clear"), false, m_input.enabled && m_input.selectedCount > 0, chips, m_input.clear));
  // The two action chips lead with an icon: a bookmark to save, a folder to manage.
  const QColor iconTone = theme::colorScheme().onSurface;
  if (m_input.saveAsGroup) {
    QPushButton* save = chip(QStringLiteral("Save as group"), false, m_input.enabled, chips, m_input.saveAsGroup);
    theme::setButtonIcon(save, glyphIcon(kIconBookmark, iconTone, kChipIconSize), kChipIconSize);
    flow->addWidget(save);
  }
  QPushButton* manage = chip(QStringLiteral("Manage"), false, m_input.enabled, chips, m_input.manageGroups);
  theme::setButtonIcon(manage, glyphIcon(kIconFolder, iconTone, kChipIconSize), kChipIconSize);
  flow->addWidget(manage);
  col->addWidget(chips);
}

QString HubTargetStrip::heading() const {
  std::optional<QString> groupName;
  for (const RemoteHubGroup& g : m_input.groups)
    if (m_input.activeGroupId == g.id) groupName = g.name;
  return hubStripHeading(m_input.memberCount, m_input.selectedCount, m_input.allSelected, groupName);
}

// ---------------------------------------------------------------- board

const QList<HubCommandSection>& hubCommandSections() {
  // Each tile's icon is one glyph of the icon font.
  const auto glyph = [](ushort codePoint) { return QString(QChar(codePoint)); };
  static const QList<HubCommandSection> sections = {
      {QStringLiteral("Power"),
       {{RemoteKey::powerOn, QStringLiteral("On"), glyph(kIconPowerSettingsNew)},
        {RemoteKey::powerOff, QStringLiteral("Off"), glyph(kIconPowerOff)}}},
      {QStringLiteral("Navigate"),
       {{RemoteKey::home, QStringLiteral("Home"), glyph(kIconHome)},
        {RemoteKey::back, QStringLiteral("Back"), glyph(kIconArrowBack)},
        {RemoteKey::up, QStringLiteral("Up"), glyph(kIconExpandLess)},
        {RemoteKey::down, QStringLiteral("Down"), glyph(kIconExpandMore)},
        {RemoteKey::left, QStringLiteral("Left"), glyph(kIconChevronLeft)},
        {RemoteKey::right, QStringLiteral("Right"), glyph(kIconChevronRight)},
        {RemoteKey::select, QStringLiteral("OK"), glyph(kIconRadioButtonUnchecked)}}},
      {QStringLiteral("Media"),
       {{RemoteKey::playPause, QStringLiteral("Play/Pause"), glyph(kIconPlayArrow)},
        {RemoteKey::rev, QStringLiteral("Rev"), glyph(kIconFastRewind)},
        {RemoteKey::fwd, QStringLiteral("Fwd"), glyph(kIconFastForward)}}},
      {QStringLiteral("Volume"),
       {{RemoteKey::volDown, QStringLiteral("Vol \u2212"), glyph(kIconVolumeDown)},
        {RemoteKey::mute, QStringLiteral("Mute"), glyph(kIconVolumeOff)},
        {RemoteKey::volUp, QStringLiteral("Vol +"), glyph(kIconVolumeUp)}}},
      {QStringLiteral("Extras"),
       {{RemoteKey::info, QStringLiteral("Info"), glyph(kIconInfoOutline)},
        {RemoteKey::instantReplay, QStringLiteral("Replay"), glyph(kIconReplay10)}}},
  };
  return sections;
}

QString HubCommandBoard::countText(const QList<DeviceItem>& targets, RemoteKey key) {
  if (targets.isEmpty()) return QStringLiteral("0/0");
  return QStringLiteral("%1/%2").arg(RemoteKeySupport::membersSupporting(targets, key).size()).arg(targets.size());
}

QColor HubCommandTile::backgroundColor() const {
  return theme::withOpacity(theme::colorScheme().primary, isEnabled() ? 0.25 : 0.25 * 0.45);
}

QColor HubCommandTile::lineColor(int line) const {
  // A disabled tile fades its icon and label to 35 %, its count to 40 %.
  const double opacity = isEnabled() ? 1.0 : (line == 2 ? 0.40 : 0.35);
  return theme::withOpacity(theme::colorScheme().onSurface, opacity);
}

QFont HubCommandTile::lineFont(int line) const { return line == 0 ? iconFont(kTileIconSize) : font(); }

QSize HubCommandTile::sizeHint() const {
  int width = 0;
  int height = 8;
  const QStringList lines = text().split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QFontMetrics fm(lineFont(i));
    width = std::max(width, fm.horizontalAdvance(lines[i]));
    height += fm.height();
  }
  return QSize(width + 16, height).expandedTo(minimumSize());
}

void HubCommandTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(backgroundColor());
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
  const QStringList lines = text().split(QLatin1Char('\n'));
  int total = 0;
  for (int i = 0; i < lines.size(); ++i) total += QFontMetrics(lineFont(i)).height();
  int y = (height() - total) / 2;
  for (int i = 0; i < lines.size(); ++i) {
    const QFont f = lineFont(i);
    const QFontMetrics fm(f);
    painter.setFont(f);
    painter.setPen(lineColor(i));
    const QRect band(4, y, width() - 8, fm.height());
    painter.drawText(band, Qt::AlignCenter, fm.elidedText(lines[i], Qt::ElideRight, band.width()));
    y += fm.height();
  }
}

HubCommandBoard::HubCommandBoard(QList<DeviceItem> targets, bool enabled, std::function<void(RemoteKey)> onKey,
                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("hubCommandBoard"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  for (const HubCommandSection& section : hubCommandSections()) {
    auto* title = new QLabel(section.title.toUpper(), this);
    QFont f = theme::font(theme::kLabelSmall, true);
    f.setLetterSpacing(QFont::PercentageSpacing, 110);
    title->setFont(f);
    col->addWidget(title);
    auto* tiles = new QWidget(this);
    auto* flow = new ChipFlowLayout(tiles);
    flow->setSpacings(6, 6);
    for (const HubCommandSpec& spec : section.specs) {
      const int supported = int(RemoteKeySupport::membersSupporting(targets, spec.key).size());
      const bool live = enabled && supported > 0;
      auto* tile = new HubCommandTile(tiles);
      tile->setObjectName(QStringLiteral("hubTile_%1").arg(remoteKeyName(spec.key)));
      tile->setText(QStringLiteral("%1\n%2\n%3").arg(spec.icon, spec.label, countText(targets, spec.key)));
      tile->setMinimumSize(72, 52);
      tile->setFont(theme::font(theme::kLabelMedium));
      tile->setEnabled(live);
      const RemoteKey key = spec.key;
      connect(tile, &QPushButton::clicked, this, [onKey, key] {
        if (onKey) onKey(key);
      });
      flow->addWidget(tile);
      m_tiles.insert(int(key), tile);
    }
    col->addWidget(tiles);
  }
}

QAbstractButton* HubCommandBoard::tile(RemoteKey key) const { return m_tiles.value(int(key), nullptr); }

}  // namespace brelo::remotes::hub
