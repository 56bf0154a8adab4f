#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_links.h"

#include <QFontDatabase>

#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "widgets/theme.h"

namespace brelo::avbp::bench_map {

QWidget* makeAddressLink(const QString& address, const AddressLinkStyle& style, QWidget* parent) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(theme::points(style.points));
  if (style.semiBold) f.setWeight(QFont::DemiBold);
  auto* link = new AvIpLink(address, AvIpLinkStyle{f, std::nullopt}, style.iconSize > 0,
                            style.iconSize > 0 ? style.iconSize : AvIpLink::kDefaultIconSize, parent);
  link->setAccessibleName(address);
  return link;
}

}  // namespace brelo::avbp::bench_map
