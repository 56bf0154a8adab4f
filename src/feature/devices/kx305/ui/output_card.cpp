#include "feature/devices/kx305/ui/output_card.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "common/json.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace output_card_ui_detail {

constexpr int kCardRadius = 10;
constexpr int kBandHeight = 26;

// The wall's layout as thin blue cells over the preview.
class WallOutline : public QWidget {
 public:
  WallOutline(QList<int> cells, QWidget* parent) : QWidget(parent), m_cells(std::move(cells)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_cells.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::withOpacity(theme::kPrimary, 0.45), 1));
    const double rowH = double(height()) / m_cells.size();
    for (int r = 0; r < m_cells.size(); ++r) {
      const int n = m_cells[r];
      for (int c = 0; c < n; ++c) {
        const double cellW = double(width()) / n;
        // Whole pixels, the pen centred on them, so the thin line stays one
        // pixel of the stated colour rather than two faint ones.
        const QRect cell(QPoint(qRound(c * cellW) + 2, qRound(r * rowH) + 2),
                         QPoint(qRound((c + 1) * cellW) - 3, qRound((r + 1) * rowH) - 3));
        p.drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
      }
    }
  }

 private:
  QList<int> m_cells;
};

// The card's rounded outline, drawn over its layers so that the preview
// and the bands, which fill the card to its corners, do not hide its arcs.
class OutputCardOutline : public QWidget {
 public:
  explicit OutputCardOutline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::kPrimary, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius, kCardRadius);
  }
};

QLabel* bandLabel(QWidget* parent, const QColor& colour) {
  auto* l = new QLabel(parent);
  l->setFont(theme::font(theme::kBodySmall, true));
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  l->setPalette(pal);
  l->setTextFormat(Qt::PlainText);
  return l;
}

}  // namespace output_card_ui_detail
using namespace output_card_ui_detail;

OutputCard::OutputCard(DevicePtr305 device, Json tile, QWidget* parent, StreamViewPool* pool)
    : QWidget(parent), m_device(std::move(device)), m_tile(std::make_unique<Json>(std::move(tile))) {
  setObjectName(QStringLiteral("kx305OutputCard"));
  setCursor(Qt::PointingHandCursor);
  m_view = outputCardView(*m_device, *m_tile);
  m_preview = makePreview(m_view.preview, m_view.streamUrl,
                          QString::fromLatin1(m_view.wall ? texts::kRtspPreviewKey : texts::kRtspVideoKey), m_view.tintIndex,
                          this, pool);
  if (m_view.wall && !m_view.layoutCells.isEmpty()) m_outline = new WallOutline(m_view.layoutCells, this);
  m_name = new LongPressLabel(this);
  m_name->setObjectName(QStringLiteral("kx305CardName"));
  m_name->setFont(theme::font(theme::kBodyMedium, true));
  m_name->setAlignment(Qt::AlignCenter);
  m_name->setAutoFillBackground(true);
  QPalette np = m_name->palette();
  np.setColor(QPalette::Window, kNameBand);
  np.setColor(QPalette::WindowText, Qt::white);
  m_name->setPalette(np);
  m_name->setText(m_view.title);
  connect(m_name, &LongPressLabel::clicked, this, &OutputCard::tapped);
  if (m_view.renamable) connect(m_name, &LongPressLabel::longPressed, this, &OutputCard::renameRequested);
  m_bottom = new QWidget(this);
  m_bottom->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_bottom->setAutoFillBackground(true);
  QPalette bp = m_bottom->palette();
  bp.setColor(QPalette::Window, kNameBand);
  m_bottom->setPalette(bp);
  auto* col = new QVBoxLayout(m_bottom);
  col->setContentsMargins(8, 2, 8, 2);
  col->setSpacing(0);
  m_audio = bandLabel(m_bottom, Qt::white);
  m_audio->setObjectName(QStringLiteral("kx305CardAudio"));
  m_audio->setText(m_view.audioLine);
  m_audio->setVisible(!m_view.audioLine.isEmpty());
  m_video = bandLabel(m_bottom, theme::kWarning);
  m_video->setObjectName(QStringLiteral("kx305CardVideo"));
  m_video->setText(m_view.videoLine);
  col->addWidget(m_audio);
  col->addWidget(m_video);
  m_frame = new OutputCardOutline(this);
  layoutChildren();
}

OutputCard::~OutputCard() = default;

void OutputCard::layoutChildren() {
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  if (m_preview) m_preview->setGeometry(inner);
  if (m_outline) m_outline->setGeometry(inner);
  const QFontMetrics fm(m_name->font());
  const int band = std::max(kBandHeight, fm.height() + 6);
  m_name->setGeometry(inner.x(), inner.y(), inner.width(), band);
  m_name->setText(fm.elidedText(m_view.title, Qt::ElideRight, inner.width() - 12));
  const QFontMetrics vm(m_video->font());
  const int lines = m_audio->isVisible() ? 2 : 1;
  const int h = lines * vm.height() + 6;
  m_bottom->setGeometry(inner.x(), inner.bottom() - h + 1, inner.width(), h);
  m_video->setText(vm.elidedText(m_view.videoLine, Qt::ElideRight, inner.width() - 16));
  m_audio->setText(vm.elidedText(m_view.audioLine, Qt::ElideRight, inner.width() - 16));
  m_frame->setGeometry(rect());
  m_frame->raise();
  // The rounded shape clips every layer.
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void OutputCard::resizeEvent(QResizeEvent*) { layoutChildren(); }

void OutputCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), theme::kPrimaryContainer);
}

void OutputCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT tapped();
}

}  // namespace brelo::kx305
