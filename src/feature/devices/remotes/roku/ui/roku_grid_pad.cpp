#include "feature/devices/remotes/roku/ui/roku_grid_pad.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/roku/ui/roku_services_strip.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo {

RokuGridPad::RokuGridPad(RokuPadInputs inputs, QWidget* parent) : QWidget(parent), m_in(std::move(inputs)) {
  setObjectName(QStringLiteral("rokuGridPad"));
  auto* scroll = addPadScroll(this);
  auto* list = new QWidget;
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(4, 4, 4, 16);
  col->setSpacing(0);
  RokuServicesStrip::Config strip{m_in.favourites, m_in.iconBase, m_in.onLaunch, m_in.onEditFavourites, m_in.enabled, {}};
  m_strip = new RokuServicesStrip(strip, list);
  col->addWidget(m_strip);
  col->addSpacing(12);
  for (RokuEcpGroup group : allRokuEcpGroups()) {
    const QString heading = rokuEcpGroupLabel(group).toUpper();
    auto* h = new QLabel(heading, list);
    QFont f = theme::font(theme::kLabelSmall);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    h->setFont(f);
    h->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kOnSurfaceVariant.name()));
    col->addWidget(h);
    m_headings << heading;
    col->addSpacing(6);
    auto* chips = new QWidget(list);
    auto* flow = new ChipFlowLayout(chips);
    flow->setSpacings(6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<RokuEcpKeySpec> specs = rokuEcpSpecsByGroup(group);
    if (group == RokuEcpGroup::keyboard) specs.append(rokuKeyboardChipSpec());
    for (const RokuEcpKeySpec& spec : specs) {
      auto* chip = new RokuKey(RokuKey::Look::chip, spec.icon, spec.label, chips);
      chip->setObjectName(QStringLiteral("rokuChip"));
      if (spec.primary) chip->setFill(m_in.accent);
      chip->setRepeats(spec.repeats);
      const QString ecp = spec.ecpKey;
      connect(chip, &RemotePadKey::fired, this, [this, ecp] {
        if (!m_in.enabled) return;
        if (ecp.isEmpty()) {
          if (m_in.onKeyboard) m_in.onKeyboard();
        } else if (m_in.onKeyName) {
          m_in.onKeyName(ecp);
        }
      });
      flow->addWidget(chip);
      m_chips << chip;
    }
    col->addWidget(chips);
    col->addSpacing(10);
  }
  col->addStretch(1);
  scroll->setWidget(list);
  applyRokuPadEnabled(this, m_in.enabled, m_in.fadeFrom);
}

RokuKey* RokuGridPad::chip(const QString& label) const {
  for (RokuKey* c : m_chips)
    if (c->accessibleName() == label) return c;
  return nullptr;
}

}  // namespace brelo
