#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_links.h"

#include <QFontDatabase>
#include <QLabel>

#include "widgets/theme.h"

namespace brelo::avbp::bench_map {

QWidget* makeAddressLink(const QString& address, const AddressLinkStyle& style, QWidget* parent) {
  auto* label = new QLabel(address, parent);
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSize(style.points);
  f.setUnderline(true);
  if (style.semiBold) f.setWeight(QFont::DemiBold);
  label->setFont(f);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, theme::colorScheme().primary);
  label->setPalette(p);
  label->setAccessibleName(address);
  return label;
}

}  // namespace brelo::avbp::bench_map
