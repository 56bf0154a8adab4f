#include "feature/devices/remotes/roku/ui/roku_services_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/remotes/roku/constants.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

namespace w = roku_words;

namespace {

constexpr int kRokuStripHeight = 88;
constexpr int kRokuTileWidth = 76;
constexpr int kRokuTileIcon = 44;
constexpr int kRokuTileTop = 8;      // above the icon
constexpr int kRokuTileIconGap = 4;  // between the icon and the name

}  // namespace

QString rokuIconBaseUrl(const RokuEcpClient& client) { return client.appIconUrl(QString()); }

RokuServicesStrip::RokuServicesStrip(Config config, QWidget* parent) : QWidget(parent), m_config(std::move(config)) {
  setObjectName(QStringLiteral("rokuServicesStrip"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(QString::fromLatin1(w::kMyChannelsHeading), this);
  QFont hf = theme::font(theme::kLabelSmall, true);
  hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  heading->setFont(hf);
  heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kOnSurfaceVariant.name()));
  header->addWidget(heading);
  header->addStretch(1);
  m_edit = new QPushButton(QString::fromLatin1(w::kEdit), this);
  m_edit->setObjectName(QStringLiteral("rokuStripEdit"));
  m_edit->setFlat(true);
  m_edit->setIcon(glyphIcon(kIconEdit, theme::kPrimary, 16));
  m_edit->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 2px 6px; border: none; } "
                                       "QPushButton:disabled { color: %2; }")
                            .arg(theme::kPrimary.name(), theme::withOpacity(theme::kPrimary, kRokuDisabledOpacity).name(QColor::HexArgb)));
  connect(m_edit, &QPushButton::clicked, this, [this] {
    if (m_config.onEdit) m_config.onEdit();
  });
  header->addWidget(m_edit);
  col->addLayout(header);

  if (m_config.favourites.isEmpty()) {
    m_empty = new QPushButton(this);
    m_empty->setObjectName(QStringLiteral("rokuStripEmpty"));
    m_empty->setAccessibleName(QString::fromUtf8(w::kNoChannelsHint));
    // A button cannot wrap its text: the hint is a wrapping label on it.
    auto* hint = new QLabel(QString::fromUtf8(w::kNoChannelsHint), m_empty);
    hint->setObjectName(QStringLiteral("rokuStripEmptyText"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                            .arg(theme::withOpacity(theme::kOnSurface, 0.75).name(QColor::HexArgb)));
    auto* hl = new QVBoxLayout(m_empty);
    hl->setContentsMargins(12, 8, 12, 8);
    hl->addWidget(hint);
    m_empty->setFixedHeight(kRokuStripHeight);
    m_empty->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; background: transparent; "
                                          "color: %2; padding: 8px; }")
                               .arg(theme::withOpacity(theme::kOutlineVariant, 0.8 * theme::kOutlineVariant.alphaF()).name(QColor::HexArgb),
                                    theme::withOpacity(theme::kOnSurface, 0.75).name(QColor::HexArgb)));
    connect(m_empty, &QPushButton::clicked, this, [this] {
      if (m_config.onEdit) m_config.onEdit();
    });
    col->addWidget(m_empty);
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(kRokuStripHeight + 8);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(10);
  for (const RokuApp& app : m_config.favourites) {
    auto* tile = new QToolButton(row);
    tile->setObjectName(QStringLiteral("rokuChannelTile"));
    tile->setFixedSize(kRokuTileWidth, kRokuStripHeight);
    tile->setToolTip(app.name);
    tile->setAccessibleName(app.name);
    // The icon and the name are laid out inside the tile: the button's own
    // text-under-icon puts about twice the gap between them.
    auto* face = new QVBoxLayout(tile);
    face->setContentsMargins(4, kRokuTileTop, 4, 0);
    face->setSpacing(kRokuTileIconGap);
    auto* icon = new QLabel(tile);
    icon->setObjectName(QStringLiteral("rokuChannelTileIcon"));
    icon->setFixedSize(kRokuTileIcon, kRokuTileIcon);
    // The generic icon (28) centred in the tile's icon box.
    icon->setPixmap(rokuFallbackChannelIcon(kRokuTileIcon, 28));
    face->addWidget(icon, 0, Qt::AlignHCenter);
    auto* name = new QLabel(tile);
    name->setObjectName(QStringLiteral("rokuChannelTileName"));
    name->setFont(theme::font(theme::kLabelSmall));
    name->setText(QFontMetrics(name->font()).elidedText(app.name, Qt::ElideRight, kRokuTileWidth - 8));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setFixedHeight(name->fontMetrics().height());
    face->addWidget(name);
    face->addStretch(1);
    for (QLabel* l : {icon, name}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 12px; } "
                                       "QToolButton:disabled { background: %3; } "
                                       "QLabel { background: transparent; color: %2; } "
                                       "QLabel:disabled { color: %4; }")
                            .arg(theme::kSurfaceContainerHighest.name(), theme::kOnSurface.name(),
                                 theme::withOpacity(theme::kSurfaceContainerHighest, kRokuDisabledOpacity).name(QColor::HexArgb),
                                 theme::withOpacity(theme::kOnSurface, kRokuDisabledOpacity).name(QColor::HexArgb)));
    QPointer<QLabel> guard(icon);
    if (!m_config.iconBase.isEmpty())
      loadRokuIcon(QUrl(m_config.iconBase + RokuEcpClient::encodeSegment(app.id)), icon, [guard](const QPixmap& pm) {
        if (guard && !pm.isNull()) guard->setPixmap(rokuRoundedChannelIcon(pm, kRokuTileIcon, 8));
      });
    if (m_config.enabled) {
      const RokuApp copy = app;
      connect(tile, &QToolButton::clicked, this, [this, copy] {
        if (m_config.beforeLaunch) m_config.beforeLaunch();
        if (m_config.onLaunch) m_config.onLaunch(copy);
      });
    }
    rl->addWidget(tile);
    m_tiles << tile;
  }
  rl->addStretch(1);
  scroll->setWidget(row);
  col->addWidget(scroll);
}

}  // namespace brelo
