#include "widgets/remote_scene/remote_scene_bars.h"

#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

namespace {

constexpr char kSavedSuffix[] = " (saved)";
constexpr char kDiscard[] = "Discard";
constexpr char kApply[] = "Apply";
constexpr char kApplyAgainTip[] = "Apply current layout again";
constexpr char kLongPressTip[] = "Long-press to apply again";

// The grid-view glyph. The icon font carries one grid view (its squares
// outlined), so selection shows in the chip's fill and the glyph's colour.
QPixmap gridIcon(int size, const QColor& colour) {
  return glyphIcon(kIconGridView, colour, size).pixmap(size, size);
}

}  // namespace

QString RemoteLayoutFavoriteBar::entryText(const RemoteLayoutCatalogItem& item) {
  return item.builtIn ? item.label : item.label + QLatin1String(kSavedSuffix);
}

std::optional<RemoteLayoutCatalogItem> RemoteLayoutFavoriteBar::current() const {
  if (!m_config.selectedId) return std::nullopt;
  for (const RemoteLayoutCatalogItem& i : m_config.all)
    if (i.id == *m_config.selectedId) return i;
  return std::nullopt;
}

void RemoteLayoutFavoriteBar::select(const RemoteLayoutCatalogItem& item) {
  if (!m_config.enabled || item.id == m_config.selectedId) return;
  if (m_config.onSelected) m_config.onSelected(item);
}

RemoteLayoutFavoriteBar::RemoteLayoutFavoriteBar(Config config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)) {
  setObjectName(QStringLiteral("layoutFavoriteBar"));
  const bool compact = m_config.compact;
  QWidget* strip = nullptr;
  if (!m_config.favorites.isEmpty()) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(compact ? 4 : 8);
    for (const RemoteLayoutCatalogItem& item : m_config.favorites) {
      const bool selected = m_config.selectedId && item.id == *m_config.selectedId;
      auto* chip = new QPushButton(item.label, row);
      chip->setObjectName(QStringLiteral("favoriteChip"));
      chip->setCheckable(true);
      chip->setChecked(selected);
      chip->setEnabled(m_config.enabled);
      const int iconSize = compact ? 14 : 18;
      chip->setIcon(QIcon(gridIcon(iconSize, selected ? QColor(Qt::white) : m_config.accent)));
      chip->setIconSize(QSize(iconSize, iconSize));
      QFont f = theme::font(compact ? 12 : theme::kLabelLarge);
      f.setWeight(QFont::DemiBold);
      chip->setFont(f);
      chip->setStyleSheet(QStringLiteral("QPushButton { padding: %1px %2px; border-radius: 8px; border: 1px solid %3; "
                                         "background: %4; color: %5; }")
                              .arg(compact ? 2 : 6)
                              .arg(compact ? 4 : 10)
                              .arg(m_config.accent.name(), selected ? m_config.accent.name() : QStringLiteral("transparent"),
                                   selected ? QStringLiteral("white") : theme::kOnSurface.name()));
      connect(chip, &QPushButton::clicked, this, [this, item] { select(item); });
      m_chips << chip;
      rl->addWidget(chip);
    }
    rl->addStretch(1);
    scroll->setWidget(row);
    // As high as the chips, so the gap under the strip is the stated one;
    // the scroll bar adds its own height only while the chips overflow.
    const int chipsHeight = row->sizeHint().height();
    scroll->setFixedHeight(chipsHeight);
    QScrollBar* bar = scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, scroll, [scroll, bar, chipsHeight](int, int max) {
      scroll->setFixedHeight(chipsHeight + (max > 0 ? bar->sizeHint().height() : 0));
    });
    strip = scroll;
  }
  if (compact) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (strip) row->addWidget(strip, 1);
    else row->addStretch(1);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("allLayouts"));
    // A horizontal three-dot icon.
    m_menuButton->setIcon(glyphIcon(kIconMoreHoriz, theme::kOnSurface, 24));
    m_menuButton->setIconSize(QSize(24, 24));
    m_menuButton->setToolTip(m_config.menuTooltip);
    m_menuButton->setEnabled(m_config.enabled);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(m_menuButton);
    for (const RemoteLayoutCatalogItem& item : m_config.all) {
      QAction* a = menu->addAction(entryText(item));
      const bool current = m_config.selectedId && item.id == *m_config.selectedId;
      a->setCheckable(current);
      a->setChecked(current);
      connect(a, &QAction::triggered, this, [this, item] { select(item); });
    }
    m_menuButton->setMenu(menu);
    row->addWidget(m_menuButton);
    return;
  }
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  if (strip) {
    col->addWidget(strip);
    col->addSpacing(8);
  }
  // A dense outlined field, its label in the gap of its top border.
  m_dropdown = new QComboBox;
  m_dropdown->setObjectName(QStringLiteral("layoutDropdown"));
  m_dropdown->setToolTip(m_config.dropdownLabel);
  m_dropdown->setPlaceholderText(m_config.customHint);
  m_dropdown->setAccessibleName(m_config.dropdownLabel);
  for (const RemoteLayoutCatalogItem& item : m_config.all) m_dropdown->addItem(entryText(item), item.id);
  int index = -1;
  if (const std::optional<RemoteLayoutCatalogItem> c = current()) index = m_dropdown->findData(c->id);
  m_dropdown->setCurrentIndex(index);  // -1 shows the custom hint
  m_dropdown->setEnabled(m_config.enabled);
  connect(m_dropdown, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && i < m_config.all.size()) select(m_config.all[i]);
  });
  m_dropdownField = styledField(theme::FieldStyle::outlinedDense, m_config.dropdownLabel, m_dropdown, this);
  m_dropdownField->setObjectName(QStringLiteral("layoutDropdownField"));
  m_dropdownField->setContentPadding(QMargins(12, 4, 12, 4));
  auto* field = m_dropdownField;
  col->addWidget(field);
}

RemoteStagedApplyBar::RemoteStagedApplyBar(Config config, QWidget* parent) : QWidget(parent), m_config(std::move(config)) {
  setObjectName(QStringLiteral("stagedApplyBar"));
  const bool compact = m_config.compact;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(compact ? 8 : 12, compact ? 4 : 8, compact ? 4 : 8, compact ? 4 : 8);
  row->setSpacing(compact ? 2 : 4);
  row->addStretch(1);
  m_discard = new QPushButton(QString::fromLatin1(kDiscard), this);
  m_discard->setFlat(true);
  m_discard->setEnabled(staged() && !m_config.busy);
  const QColor discardColour =
      m_discard->isEnabled() ? theme::kError : theme::kDisabledContent;
  const QString pad = compact ? QStringLiteral("padding: 2px 10px;") : QStringLiteral("padding: 6px 14px;");
  m_discard->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; %2 }")
                               .arg(discardColour.name(QColor::HexArgb), pad));
  connect(m_discard, &QPushButton::clicked, this, [this] {
    if (m_config.onDiscard) m_config.onDiscard();
  });
  row->addWidget(m_discard);
  m_apply = new QPushButton(QString::fromLatin1(kApply), this);
  m_apply->setEnabled(!m_config.busy);
  m_apply->setToolTip(QString::fromLatin1(staged() ? kLongPressTip : kApplyAgainTip));
  m_apply->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; %2 }"
                                        "QPushButton:disabled { background: %3; color: %4; }")
                             .arg(m_config.accent.name(), pad, theme::kDisabledContainer.name(QColor::HexArgb),
                                  theme::kDisabledContent.name(QColor::HexArgb)));
  m_apply->installEventFilter(this);
  m_longPress.setSingleShot(true);
  connect(&m_longPress, &QTimer::timeout, this, [this] {
    m_longPressed = true;
    if (m_config.onLongPressApply) m_config.onLongPressApply();
  });
  connect(m_apply, &QPushButton::clicked, this, [this] {
    // A press that became a long press is not also a tap.
    if (m_longPressed) return;
    if (m_config.onApply) m_config.onApply();
  });
  row->addWidget(m_apply);
}

bool RemoteStagedApplyBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_apply && m_apply->isEnabled()) {
    if (event->type() == QEvent::MouseButtonPress) {
      m_longPressed = false;
      m_longPress.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    } else if (event->type() == QEvent::MouseButtonRelease) {
      m_longPress.stop();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RemoteStagedApplyBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::withOpacity(m_config.accent, tint()));
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace brelo
