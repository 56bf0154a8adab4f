#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;
namespace ct = registry_card_text;

RegistryStatusLook registryStatusLook(ProvisioningStatus status) {
  switch (status) {
    case ProvisioningStatus::provisioned:
      return {kIconCheck, ps::kBlue600};
    case ProvisioningStatus::verified:
      return {kIconVerified, ps::kGreen700};
    case ProvisioningStatus::failed:
    case ProvisioningStatus::reset:
      return {kIconErrorOutline, theme::kError};
    case ProvisioningStatus::pending:
    case ProvisioningStatus::provisioning:
    case ProvisioningStatus::skipped:
      return {kIconHourglassEmpty, ps::kOutline};
  }
  return {kIconHourglassEmpty, ps::kOutline};
}

QString registryEntryCardTitle(const DeviceRegistryEntry& e, bool benchNumbering) {
  const QString role = deviceRoleLabel(e.role);
  if (benchNumbering) return role + QString::fromUtf8(ct::kNumber) + QString::number(e.port);
  return QString::fromUtf8(ct::kPort) + QString::number(e.port) + QString::fromUtf8(ct::kJoin) + role;
}

std::optional<QString> registryEntryVlanLine(const DeviceRegistryEntry& e) {
  if (!registryModelShowsVlan(e.endpointModel)) return std::nullopt;
  QString line = QString::fromUtf8(ct::kVlan) + QStringLiteral("%1").arg(e.vlanAfter, 3, 10, QLatin1Char('0'));
  if (e.multicastGroup) line += QString::fromUtf8(ct::kGroup) + QString::number(*e.multicastGroup);
  return line;
}

RegistryEntryCard::RegistryEntryCard(const DeviceRegistryEntry& e, bool benchNumbering, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("registryEntryCard"));
  setStyleSheet(QStringLiteral("#registryEntryCard { border: 1px solid %1; border-radius: 10px; }")
                    .arg(theme::cssColour(ps::kOutlineVariant)));
  const RegistryStatusLook look = registryStatusLook(e.status);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(12);
  row->addWidget(ps::glyphLabel(look.glyph, look.colour, kStatusIconSize, this), 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  m_title = ps::textLabel(registryEntryCardTitle(e, benchNumbering), theme::kLabelLarge, theme::kOnSurface, this, true);
  m_title->setWordWrap(true);
  column->addWidget(m_title);
  const QColor muted = theme::kSecondaryText;
  if (e.assignedIp && !e.assignedIp->isEmpty()) {
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(ps::textLabel(QString::fromUtf8(ct::kIp), theme::kBodySmall, muted, this));
    m_link = pipeline_address::ipLink(*e.assignedIp, theme::font(theme::kBodySmall), true, kLinkIconSize, this);
    line->addWidget(m_link);
    line->addStretch(1);
    column->addLayout(line);
    m_lines.append(QString::fromUtf8(ct::kIp) + *e.assignedIp);
  }
  if (e.assignedMac && !e.assignedMac->isEmpty()) {
    const QString text = QString::fromUtf8(ct::kMac) + *e.assignedMac;
    // A narrow card breaks the MAC rather than widening.
    auto* mac = new ps::ElidedText(text, 2, this);
    mac->setFont(ps::monoFont(ps::kMonoSmall));
    mac->setColour(muted);
    column->addWidget(mac);
    m_lines.append(text);
  }
  if (const auto vlan = registryEntryVlanLine(e)) {
    column->addWidget(ps::textLabel(*vlan, theme::kBodySmall, muted, this));
    m_lines.append(*vlan);
  }
  if (e.lastError && !e.lastError->isEmpty()) {
    QLabel* error = ps::textLabel(*e.lastError, theme::kBodySmall, theme::kError, this);
    error->setWordWrap(true);
    column->addWidget(error);
    m_lines.append(*e.lastError);
  }
  row->addLayout(column, 1);

  m_chip = new QLabel(provisioningStatusLabel(e.status), this);
  m_chip->setFont(theme::font(theme::kLabelSmall));
  m_chip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; background: %2; border-radius: 8px; "
                                       "padding: 2px 8px; }")
                            .arg(look.colour.name(), theme::cssColour(theme::withOpacity(look.colour, 0.12))));
  row->addWidget(m_chip, 0, Qt::AlignTop);
}

QString RegistryEntryCard::title() const { return m_title->text(); }
QString RegistryEntryCard::statusChipText() const { return m_chip->text(); }

}  // namespace brelo::avbp
