#include "feature/tools/av_bulk_provision/ui/widgets/switch_capability_banner.h"

#include <QHBoxLayout>
#include <QLabel>

#include "feature/tools/av_bulk_provision/job/capabilities.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace capability_banner_detail {

constexpr const char* kSetPortVlan = "setPortVlan";
constexpr const char* kDisablePorts = "disablePorts";
constexpr const char* kDetect = "detect";

}  // namespace capability_banner_detail

using namespace capability_banner_detail;

SwitchCapabilityBanner::Style SwitchCapabilityBanner::styleFor(SwitchModel model, EndpointProductLine line) {
  const auto missing = [model](const char* op) {
    return SwitchApiCapabilities::readiness(model, QString::fromLatin1(op)) == ApiReadiness::missing;
  };
  if (missing(kSetPortVlan) && missing(kDisablePorts)) return Style::error;
  const EndpointModel encoder = EndpointProductLineExt::modelFor(line, DeviceRole::encoder);
  if (EndpointApiCapabilities::readiness(encoder, QString::fromLatin1(kDetect)) == ApiReadiness::missing)
    return Style::warning;
  return Style::info;
}

QString SwitchCapabilityBanner::textFor(SwitchModel model) {
  switch (model) {
    case SwitchModel::kx519:
    case SwitchModel::kx765: return QString::fromUtf8(kMatrixModel);
    case SwitchModel::kx325:
    case SwitchModel::kx254: return QString::fromUtf8(kVlanRouting);
    case SwitchModel::kx266:
    case SwitchModel::kx627: break;
  }
  return QString::fromUtf8(kVlanAndSave);
}

SwitchCapabilityBanner::SwitchCapabilityBanner(SwitchModel model, EndpointProductLine line, QWidget* parent)
    : QFrame(parent), m_style(styleFor(model, line)) {
  QColor colour = theme::kSecondary;
  ushort icon = kIconInfo;
  if (m_style == Style::error) {
    colour = theme::kError;
    icon = kIconWarning;
  } else if (m_style == Style::warning) {
    colour = theme::kWarning;
    icon = kIconWarning;
  }
  // Error and warning tint the surface with their colour; info stands on the
  // secondary container, its icon and text in the colour drawn on it.
  QColor fill = theme::withOpacity(colour, 0.16);
  QColor border = theme::withOpacity(colour, 0.5);
  if (m_style == Style::info) {
    fill = theme::colorScheme().secondaryContainer;
    border = fill;
    colour = theme::colorScheme().onSecondaryContainer;
  }
  setObjectName(QStringLiteral("switchCapabilityBanner"));
  setStyleSheet(QStringLiteral("#switchCapabilityBanner { background: %1; border: 1px solid %2; border-radius: 8px; }")
                    .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(10);
  row->addWidget(step_ui::glyphLabel(icon, colour, 20, this), 0, Qt::AlignTop);
  m_text = new QLabel(textFor(model), this);
  m_text->setWordWrap(true);
  m_text->setFont(theme::font(theme::kBodySmall));
  if (m_style == Style::info) {
    QPalette p = m_text->palette();
    p.setColor(QPalette::WindowText, colour);
    m_text->setPalette(p);
  }
  row->addWidget(m_text, 1);
}

QString SwitchCapabilityBanner::text() const { return m_text->text(); }

}  // namespace brelo::avbp
