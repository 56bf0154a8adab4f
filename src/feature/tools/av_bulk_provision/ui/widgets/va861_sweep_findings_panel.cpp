#include "feature/tools/av_bulk_provision/ui/widgets/va861_sweep_findings_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/bench/sweep_ui_labels.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"
#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/clear_layout.h"
#include "widgets/elided_label.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {


namespace findings_detail {
using namespace findings_text;

constexpr int kTileRadius = 10;
constexpr int kIconSize = 18;

ushort dispositionGlyph(SweepHostDisposition d) {
  switch (d) {
    case SweepHostDisposition::unregisteredVa861:
      return kIconSensors;
    case SweepHostDisposition::registryMacElsewhere:
      return kIconSwapHoriz;
    case SweepHostDisposition::registryMacMismatch:
      return kIconWarning;
    case SweepHostDisposition::foreignHost:
      return kIconHelpOutline;
    default:
      return kIconDevices;
  }
}

const DeviceRegistryEntry* registryEntry(const ProvisionJob& job, const QString& id) {
  for (const DeviceRegistryEntry& e : job.registry)
    if (e.id == id) return &e;
  return nullptr;
}

// What a finding offers, in order; the first of a pair is the tonal one.
enum class FindingAction { adopt, reconcile, remove, acknowledge };

QList<FindingAction> findingActions(const IpPoolSweepEntry& entry) {
  switch (entry.disposition) {
    case SweepHostDisposition::unregisteredVa861:
      if (entry.identity) return {FindingAction::adopt, FindingAction::acknowledge};
      break;
    case SweepHostDisposition::registryMacElsewhere:
      if (entry.linkedRegistryId) return {FindingAction::reconcile, FindingAction::acknowledge};
      break;
    case SweepHostDisposition::registryMacMismatch:
      if (entry.linkedRegistryId) return {FindingAction::remove, FindingAction::acknowledge};
      break;
    default:
      break;
  }
  return {FindingAction::acknowledge};
}

QString actionLabel(FindingAction action, const IpPoolSweepEntry& entry) {
  switch (action) {
    case FindingAction::adopt:
      return provisionText(kAdoptPrefix) + roleLabel(entry.identity ? entry.identity->role : DeviceRole::encoder);
    case FindingAction::reconcile:
      return provisionText(kUpdateRegistryIp);
    case FindingAction::remove:
      return provisionText(kRemoveRegistryRow);
    case FindingAction::acknowledge:
      break;
  }
  return provisionText(kAcknowledge);
}

}  // namespace findings_detail

// ---- tile ----

std::optional<QString> SweepFindingTile::subtitle(const AvBulkProvisionController& controller,
                                                  const IpPoolSweepEntry& entry) {
  using namespace findings_detail;
  if (entry.identity) return SweepUiLabels::identityLine(*entry.identity, entry.ip);
  switch (entry.disposition) {
    case SweepHostDisposition::unreadable:
      return provisionText(kUnreadable);
    case SweepHostDisposition::foreignHost:
      return provisionText(kForeign);
    case SweepHostDisposition::registryMacMismatch:
      return provisionText(kMismatch);
    case SweepHostDisposition::registryMacElsewhere:
      if (entry.linkedRegistryId) {
        const DeviceRegistryEntry* row = registryEntry(controller.job, *entry.linkedRegistryId);
        if (row && row->assignedIp && !row->assignedIp->isEmpty())
          return provisionText(kRegistryListsPrefix) + *row->assignedIp + provisionText(kRegistryListsSuffix);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

QStringList SweepFindingTile::actionLabels(const IpPoolSweepEntry& entry) {
  using namespace findings_detail;
  QStringList labels;
  for (FindingAction a : findingActions(entry)) labels << actionLabel(a, entry);
  return labels;
}

SweepFindingTile::SweepFindingTile(AvBulkProvisionController* controller, IpPoolSweepEntry entry,
                                   const SweepFindingActions* actions, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_entry(std::move(entry)), m_actions(actions) {
  using namespace findings_detail;
  setObjectName(QStringLiteral("findingTile"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(card_support::tintRule(objectName(), theme::withOpacity(theme::kWarning, 0.08),
                                       theme::withOpacity(theme::kWarning, 0.35), kTileRadius));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(4);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(card_support::glyphLabel(dispositionGlyph(m_entry.disposition), kIconSize, theme::kWarning, this));
  AvIpLinkStyle titleStyle;
  titleStyle.font = theme::font(theme::kTitleSmall, true);
  header->addWidget(new AvIpLink(m_entry.ip, titleStyle, true, AvIpLink::kDefaultIconSize, this));
  m_open = new AvIpLinkButton(m_entry.ip, this);
  m_open->setObjectName(QStringLiteral("findingOpenButton"));
  header->addWidget(m_open);
  const QString label = SweepHostDispositionExt::shortLabel(m_entry.disposition);
  m_rowLabel = new ElidedLabel(label, this);
  m_rowLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_rowLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
  header->addWidget(m_rowLabel, 1);
  header->addStretch(0);
  column->addLayout(header);
  m_lineLabel = new QLabel(label, this);
  m_lineLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kWarning.name()));
  column->addWidget(m_lineLabel);

  m_subtitle = new QLabel(this);
  m_subtitle->setWordWrap(true);
  m_subtitle->setFont(theme::font(theme::kBodySmall));
  if (controller) {
    const auto text = subtitle(*controller, m_entry);
    m_subtitle->setText(text.value_or(QString()));
    m_subtitle->setVisible(text.has_value());
  } else {
    m_subtitle->setVisible(false);
  }
  column->addWidget(m_subtitle);

  auto* buttons = new QWidget(this);
  auto* flow = new ChipFlowLayout(buttons);
  flow->setSpacings(theme::kSpacingSmall, 6);
  const QList<FindingAction> kinds = findingActions(m_entry);
  for (int i = 0; i < kinds.size(); ++i) {
    const FindingAction kind = kinds[i];
    auto* b = new QPushButton(actionLabel(kind, m_entry), buttons);
    if (kind == FindingAction::adopt || kind == FindingAction::reconcile) card_support::styleTonal(b);
    flow->addWidget(b);
    m_buttons << b;
    connect(b, &QPushButton::clicked, this, [this, kind] {
      if (!m_actions) return;
      const QString ip = m_entry.ip;
      const QString id = m_entry.linkedRegistryId.value_or(QString());
      card_support::runGuarded(QStringLiteral("sweep finding action"), [&] {
        switch (kind) {
          case FindingAction::adopt:
            if (m_actions->adopt) m_actions->adopt(ip);
            break;
          case FindingAction::reconcile:
            if (m_actions->reconcile) m_actions->reconcile(ip, id);
            break;
          case FindingAction::remove:
            if (m_actions->removeRegistryRow) m_actions->removeRegistryRow(id);
            break;
          case FindingAction::acknowledge:
            if (m_actions->acknowledge) m_actions->acknowledge(ip);
            break;
        }
      });
    });
  }
  column->addWidget(buttons);
  placeLabel();
}

QWidget* SweepFindingTile::dispositionLabel() const {
  using namespace findings_detail;
  return m_lineLabel->isVisibleTo(this) ? static_cast<QWidget*>(m_lineLabel) : m_rowLabel;
}

void SweepFindingTile::setActionsEnabled(bool enabled) {
  using namespace findings_detail;
  for (QPushButton* b : m_buttons) b->setEnabled(enabled);
}

void SweepFindingTile::resizeEvent(QResizeEvent* event) {
  using namespace findings_detail;
  QWidget::resizeEvent(event);
  placeLabel();
}

void SweepFindingTile::placeLabel() {
  using namespace findings_detail;
  // Narrow windows give the label its own line instead of squeezing it.
  const bool narrow = AvWizardLayout::useNarrowContent(this);
  m_lineLabel->setVisible(narrow);
  m_rowLabel->setVisible(!narrow);
}

// ---- panel ----

Va861SweepFindingsPanel::Va861SweepFindingsPanel(AvBulkProvisionController* controller,
                                                 std::optional<IpPoolSweepResult> result, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  using namespace findings_detail;
  setObjectName(QStringLiteral("sweepFindingsPanel"));
  QPointer<AvBulkProvisionController> c(controller);
  m_actions.adopt = [c](const QString& ip) {
    if (c) startDetached(c->adoptSweepHost(ip), QStringLiteral("adopt a swept host"));
  };
  m_actions.acknowledge = [c](const QString& ip) {
    if (c) startDetached(c->acknowledgeSweepHost(ip), QStringLiteral("acknowledge a swept host"));
  };
  m_actions.reconcile = [c](const QString& ip, const QString& id) {
    if (c) startDetached(c->reconcileSweepRegistryIp(ip, id), QStringLiteral("move a registry row to its live IP"));
  };
  m_actions.removeRegistryRow = [c](const QString& id) {
    if (c) startDetached(c->removeRegistryEntry(id), QStringLiteral("remove the registry row of a finding"));
  };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("sweepFindingsError"));
  m_error->setWordWrap(true);
  m_error->setFont(theme::font(theme::kBodySmall));
  m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme::colorScheme().error.name()));
  m_error->setVisible(false);
  column->addWidget(m_error);
  m_title = new QLabel(this);
  m_title->setFont(theme::font(theme::kTitleSmall, true));
  column->addWidget(m_title);
  m_list = new QWidget(this);
  auto* list = new QVBoxLayout(m_list);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(theme::kSpacingSmall);
  column->addWidget(m_list);
  setResult(std::move(result));
  card_support::refreshOnChange(controller, this, [this] {
    if (m_controller) setResult(m_controller->poolSweepResult);
    refresh();
  });
  refresh();
}

void Va861SweepFindingsPanel::setResult(std::optional<IpPoolSweepResult> result) {
  using namespace findings_detail;
  const QList<IpPoolSweepEntry> findings = result ? result->actionableEntries() : QList<IpPoolSweepEntry>();
  if (findings == m_findings && (m_tiles.size() == findings.size())) return;
  m_findings = findings;
  clearLayout(m_list->layout());
  m_tiles.clear();
  for (const IpPoolSweepEntry& e : m_findings) {
    auto* tile = new SweepFindingTile(m_controller, e, &m_actions, m_list);
    m_list->layout()->addWidget(tile);
    m_tiles << tile;
  }
  m_title->setText(provisionText(kTitlePrefix) + QString::number(m_findings.size()) + QStringLiteral(")"));
  m_title->setVisible(!m_findings.isEmpty());
  m_list->setVisible(!m_findings.isEmpty());
  refresh();
}

void Va861SweepFindingsPanel::refresh() {
  using namespace findings_detail;
  const bool blocked = !m_controller || m_controller->isRegistryMutationBlocked();
  for (SweepFindingTile* t : m_tiles) t->setActionsEnabled(!blocked);
  const std::optional<QString> error = m_controller ? m_controller->sweepFindingsError() : std::nullopt;
  m_error->setText(error.value_or(QString()));
  m_error->setVisible(error.has_value());
}

}  // namespace brelo::avbp
