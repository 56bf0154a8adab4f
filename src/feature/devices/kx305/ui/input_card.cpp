#include "feature/devices/kx305/ui/input_card.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "common/json.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "feature/devices/kx305/source_selection.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace input_card_detail {
constexpr int kInputRadius = 10;
constexpr int kBandRadius = 8;
constexpr int kFrame = 4;
constexpr int kBadge = 22;
}  // namespace input_card_detail
using namespace input_card_detail;

InputCard::InputCard(DevicePtr305 device, Json* tile, Json input, Json* selection, QWidget* parent)
    : QWidget(parent),
      m_device(std::move(device)),
      m_tile(tile),
      m_input(std::make_unique<Json>(std::move(input))),
      m_selection(selection) {
  setObjectName(QStringLiteral("kx305InputCard"));
  setCursor(Qt::PointingHandCursor);
  if (showLivePreviews(*m_device)) {
    m_preview = new VideoPreview(*m_input, m_device, this);
  } else {
    m_preview = new PreviewOffPlaceholder(this);
  }
  m_name = new LongPressLabel(this);
  m_name->setObjectName(QStringLiteral("kx305InputName"));
  m_name->setFont(theme::font(theme::kBodyLarge));
  m_name->setAlignment(Qt::AlignCenter);
  // White on a half-transparent black band with rounded corners.
  m_name->setStyleSheet(QStringLiteral("#kx305InputName{color:white;background:%1;border-radius:%2px;}")
                            .arg(kNameBand.name(QColor::HexArgb))
                            .arg(kBandRadius));
  connect(m_name, &LongPressLabel::clicked, this, &InputCard::tap);
  const auto badge = [this](ushort glyph, const QColor& colour, const char* name) {
    auto* b = new QLabel(this);
    b->setPixmap(glyphIcon(glyph, Qt::white, kBadge - 4).pixmap(kBadge - 4, kBadge - 4));
    b->setObjectName(QLatin1String(name));
    b->setAlignment(Qt::AlignCenter);
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:8px;").arg(colour.name()));
    b->setFixedSize(kBadge + 6, kBadge);
    return b;
  };
  m_tv = badge(kIconTv, theme::kWarning, "kx305VideoBadge");
  m_speaker = badge(kIconVolumeUp, theme::kPrimary, "kx305AudioBadge");
  const InputCardMarks m = marks();
  m_tv->setVisible(m.videoBadge);
  m_speaker->setVisible(m.audioBadge);
  connect(m_name, &LongPressLabel::longPressed, this, &InputCard::renameRequested);
}

InputCard::~InputCard() = default;

InputCardMarks InputCard::marks() const { return inputCardMarks(*m_tile, *m_input); }

void InputCard::tap() {
  if (inputCardMode(*m_device) == QLatin1String(texts::kModeMatrix)) {
    select(QString::fromLatin1(texts::kModeMatrix));
    return;
  }
  delete m_menu;
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx305SignalsMenu"));
  const std::pair<const char*, const char*> items[] = {
      {texts::kVideoAudio, texts::kModeMatrix}, {texts::kOnlyVideo, texts::kModeVideo}, {texts::kOnlyAudio, texts::kModeAudio}};
  for (const auto& [label, mode] : items) {
    const QString m = QString::fromLatin1(mode);
    connect(m_menu->addAction(QString::fromUtf8(label)), &QAction::triggered, this, [this, m] { select(m); });
  }
  m_menu->popup(mapToGlobal(rect().center()));
}

void InputCard::select(const QString& mode) {
  handleInputSelection(*m_device, *m_tile, *m_input, mode, *m_selection);
  Q_EMIT routed();
}

void InputCard::resizeEvent(QResizeEvent*) {
  const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
  if (m_preview) m_preview->setGeometry(inner);
  const QFontMetrics fm(m_name->font());
  const int h = fm.height() + 6;
  m_name->setGeometry(inner.x(), inner.bottom() - h + 1, inner.width(), h);
  m_name->setText(fm.elidedText(unitName(*m_input), Qt::ElideRight, inner.width() - 12));
  int x = inner.right() - 4;
  for (QWidget* b : {m_speaker, m_tv}) {
    if (!b->isVisibleTo(this)) continue;
    x -= b->width();
    b->move(x, inner.y() + 4);
    x -= 4;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kInputRadius, kInputRadius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void InputCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const InputCardMarks m = marks();
  const QColor frame = m.frame == CardFrame::video   ? theme::kWarning
                       : m.frame == CardFrame::audio ? theme::kPrimary
                                                     : theme::kGrey600;
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kInputRadius, kInputRadius);
  p.fillPath(path, frame);
}

void InputCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

}  // namespace brelo::kx305
