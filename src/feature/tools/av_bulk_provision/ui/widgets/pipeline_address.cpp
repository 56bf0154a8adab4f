#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"

#include <QFont>

#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"
#include "feature/tools/av_bulk_provision/wizard/av_endpoint_web_urls.h"

namespace brelo::avbp::pipeline_address {

bool isLaunchable(const QString& text) { return AvEndpointWebUrls::isLaunchable(text); }

void open(QWidget* context, const QString& ip) { AvIpWebLink::open(leaf_style::pageContextOf(context), ip); }

QWidget* ipLink(const QString& ip, const QFont& font, bool showIcon, int iconSize, QWidget* parent,
                std::optional<QColor> linkColour) {
  return new AvIpLink(ip, AvIpLinkStyle{font, std::nullopt, linkColour}, showIcon, iconSize, parent);
}

QStringList linkedAddresses(const QWidget* root) {
  QStringList out;
  QList<const AvIpLink*> links;
  if (auto* self = qobject_cast<const AvIpLink*>(root)) links.append(self);
  for (const AvIpLink* l : root->findChildren<const AvIpLink*>()) links.append(l);
  for (const AvIpLink* l : links)
    if (l->isLink()) out.append(l->ip());
  return out;
}

QWidget* ipLinkText(const QString& text, const QFont& font, QWidget* parent, std::optional<QColor> linkColour) {
  return new AvIpLinkText(text, AvIpLinkStyle{font, std::nullopt, linkColour}, parent);
}

}  // namespace brelo::avbp::pipeline_address
