#include "feature/devices/kx709/ui/widgets/group_id_display_chip.h"

#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "widgets/icon_font.h"

namespace brelo::kx709 {

GroupIdDisplayChip::GroupIdDisplayChip(Device& device, const Json& unit, const QString& type, QWidget* parent)
    : QLabel(parent), m_view(chipView(device, unit, type)) {
  setObjectName(QStringLiteral("kx709GroupIdChip"));
  setAlignment(Qt::AlignCenter);
  // A small box around its label, whatever the height of the card it ends.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(theme::font(theme::kLabelLarge, true));
  switch (m_view.kind) {
    case ChipKind::brokenLink:
      // The broken-link icon and nothing else.
      setPixmap(glyphIcon(style::kLinkOffGlyph, theme::kOnSurface, style::kIconSize).pixmap(style::kIconSize, style::kIconSize));
      break;
    case ChipKind::pill: {
      const QColor fill = m_view.conflict ? theme::kError : style::kPillBlue;
      setText(m_view.label);
      // A white rim keeps a clash's red pill visible on the red card.
      setStyleSheet(QStringLiteral("color:white;background:%1;border-radius:8px;padding:2px 8px;%2")
                        .arg(fill.name(), m_view.conflict ? QStringLiteral("border:1px solid white;") : QString()));
      break;
    }
    case ChipKind::plain:
      setText(m_view.label);
      setStyleSheet(QStringLiteral("color:%1;").arg(theme::kOnSurface.name()));
      break;
  }
}

}  // namespace brelo::kx709
