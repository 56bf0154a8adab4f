#include "feature/devices/kx325/ui/widgets/poe_status.h"

#include <QPainter>
#include <QPainterPath>

#include "feature/devices/kx325/page_logic.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace poe_status_detail {
constexpr int kColumnWidth = 28;
constexpr int kIcon = 18;
constexpr int kLabel = 14;
constexpr int kMaxHeight = 100;
}  // namespace poe_status_detail
namespace ps = poe_status_detail;

QColor poe_status::pickColor(const Json& record) {
  switch (kx325::pickColor(record)) {
    case PoeColour::green:
      return theme::kOnline;
    case PoeColour::primary:
      return theme::kPrimary;
    case PoeColour::onPrimaryContainer:
      break;
  }
  return theme::kOnPrimaryContainer;
}

SwitchPoeStatusGraphic::SwitchPoeStatusGraphic(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kx325PoePicture"));
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void SwitchPoeStatusGraphic::setPorts(QList<Json> records) {
  m_ports = std::move(records);
  updateGeometry();
  update();
}

int SwitchPoeStatusGraphic::columns() const { return pictureColumns(static_cast<int>(m_ports.size())); }

QSize SwitchPoeStatusGraphic::sizeHint() const {
  return {columns() * ps::kColumnWidth + 16, std::min(ps::kMaxHeight, 2 * ps::kLabel + 2 * ps::kIcon + 20)};
}

QSize SwitchPoeStatusGraphic::minimumSizeHint() const { return sizeHint(); }

void SwitchPoeStatusGraphic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QColor(0, 0, 0, 138));
  p.setBrush(QColor(255, 255, 255, 26));
  p.drawRoundedRect(box, 2, 2);
  const int cols = columns();
  const int x0 = (width() - cols * ps::kColumnWidth) / 2;
  const int y0 = (height() - (2 * ps::kLabel + 2 * ps::kIcon + 4)) / 2;
  QFont f = theme::font(10);
  p.setFont(f);
  for (int c = 0; c < cols; ++c) {
    const int x = x0 + c * ps::kColumnWidth;
    p.setPen(theme::kOnPrimaryContainer);
    p.drawText(QRect(x, y0, ps::kColumnWidth, ps::kLabel), Qt::AlignCenter, pictureLabel(2 * c + 2));
    for (int row = 0; row < 2; ++row) {
      const Json& record = m_ports[2 * c + (row == 0 ? 1 : 0)];
      const QRect port(x + (ps::kColumnWidth - ps::kIcon) / 2, y0 + ps::kLabel + 2 + row * (ps::kIcon + 2), ps::kIcon,
                       ps::kIcon - 4);
      // A socket: a filled body with a latch notch.
      QPainterPath socket;
      socket.addRoundedRect(port, 2, 2);
      p.fillPath(socket, poe_status::pickColor(record));
      p.fillRect(QRect(port.center().x() - 3, row == 0 ? port.bottom() - 3 : port.top(), 6, 4), theme::kSurface);
    }
    p.setPen(theme::kOnPrimaryContainer);
    p.drawText(QRect(x, y0 + ps::kLabel + 4 + 2 * (ps::kIcon + 2) - 4, ps::kColumnWidth, ps::kLabel), Qt::AlignCenter,
               pictureLabel(2 * c + 1));
  }
}

}  // namespace brelo::kx325
