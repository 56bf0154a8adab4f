#include "feature/tools/av_bulk_provision/ui/widgets/job_summary_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;
namespace st = summary_text;

std::pair<int, int> jobSummaryRoleCounts(const ProvisionJob& job) {
  int encoders = 0;
  int decoders = 0;
  if (PortIsolation::usesAdHocManualProvisioning(job)) {
    for (const DeviceRegistryEntry& e : job.registry) {
      if (e.status != ProvisioningStatus::provisioned && e.status != ProvisioningStatus::verified) continue;
      ++(e.role == DeviceRole::encoder ? encoders : decoders);
    }
  } else {
    for (const PortPlanEntry& e : port_plan::activePortPlanEntries(job.portPlan)) {
      if (e.role == PortPlanRole::encoder) ++encoders;
      if (e.role == PortPlanRole::decoder) ++decoders;
    }
  }
  return {encoders, decoders};
}

QString jobSummaryStripText(const ProvisionJob& job) {
  QStringList parts;
  const QString ip = job.switchIp.trimmed();
  if (!ip.isEmpty()) parts.append(ip);
  parts.append(job.switchLabel());
  parts.append(job.endpointFamilyLabel());
  const auto [e, d] = jobSummaryRoleCounts(job);
  parts.append(QString::fromUtf8(st::kEncDec).arg(e).arg(d));
  parts.append(QString::fromUtf8(job.dryRun ? st::kPreview : st::kLive));
  if (!job.fastMode) parts.append(QString::fromUtf8(st::kStrict));
  return parts.join(QString::fromUtf8(st::kJoin));
}

// ---- strip ----

JobSummaryStrip::JobSummaryStrip(const ProvisionJob& job, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("jobSummaryStrip"));
  setStyleSheet(QStringLiteral("#jobSummaryStrip { background: %1; border-radius: %2px; }")
                    .arg(theme::cssColour(theme::kPrimaryContainer))
                    .arg(kRadius));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  auto* text = new ps::ElidedText(jobSummaryStripText(job), kMaxLines, this);
  text->setFont(theme::font(theme::kLabelMedium));
  text->setColour(theme::kOnPrimaryContainer);
  m_text = text;
  row->addWidget(text, 1);
}

void JobSummaryStrip::setJob(const ProvisionJob& job) {
  static_cast<ps::ElidedText*>(m_text)->setText(jobSummaryStripText(job));
}

QString JobSummaryStrip::text() const { return static_cast<ps::ElidedText*>(m_text)->text(); }
QStringList JobSummaryStrip::shownLines() const { return static_cast<ps::ElidedText*>(m_text)->shownLines(); }

// ---- mode badge ----

namespace job_summary_detail {

QLabel* pill(const QString& text, const QColor& background, const QColor& foreground, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = theme::font(theme::kLabelSmall);
  f.setWeight(QFont::DemiBold);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 2px 8px; }")
                           .arg(background.name(), foreground.name()));
  return label;
}

}  // namespace job_summary_detail

JobModeBadge::JobModeBadge(bool dryRun, bool fastMode, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  if (!fastMode) {
    m_pills.append(QString::fromUtf8(st::kStrict));
    row->addWidget(job_summary_detail::pill(m_pills.last(), ps::kAmber100, ps::kAmber900, this));
  }
  if (dryRun) {
    m_pills.append(QString::fromUtf8(st::kPreviewMode));
    row->addWidget(job_summary_detail::pill(m_pills.last(), ps::kBlue100, ps::kBlue900, this));
  } else {
    m_pills.append(QString::fromUtf8(st::kLiveRun));
    row->addWidget(job_summary_detail::pill(m_pills.last(), ps::kOrange100, ps::kOrange900, this));
  }
}

// ---- chip ----

JobSummaryChip::JobSummaryChip(ushort glyph, const QString& label, std::function<void(QWidget*)> onTap, QWidget* parent)
    : QFrame(parent), m_label(label), m_onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("jobSummaryChip"));
  const QString border = theme::cssColour(m_onTap ? theme::withOpacity(theme::kPrimary, 0.7) : ps::kOutlineVariant);
  setStyleSheet(QStringLiteral("#jobSummaryChip { border: 1px solid %1; border-radius: 8px; background: %2; }")
                    .arg(border, theme::cssColour(theme::withOpacity(theme::kSurface, 0.3))));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 10, 3);
  row->setSpacing(6);
  const QColor colour = m_onTap ? theme::kPrimary : theme::kOnSurface;
  row->addWidget(ps::glyphLabel(glyph, colour, 16, this));
  row->addWidget(ps::textLabel(label, theme::kLabelMedium, colour, this));
  setAccessibleName(label);
  if (m_onTap) setCursor(Qt::PointingHandCursor);
}

void JobSummaryChip::mouseReleaseEvent(QMouseEvent* event) {
  if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_onTap(this);
  QFrame::mouseReleaseEvent(event);
}

// ---- card ----

JobSummaryCard::JobSummaryCard(const ProvisionJob& job, QWidget* parent,
                               std::function<void(QWidget*, QString)> openAddress)
    : QFrame(parent) {
  setObjectName(QStringLiteral("jobSummaryCard"));
  setStyleSheet(QStringLiteral("#jobSummaryCard { background: %1; border-radius: 12px; }")
                    .arg(theme::cssColour(theme::kPrimaryContainer)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(ps::glyphLabel(kIconSummarize, theme::kPrimary, 20, this));
  m_title =
      ps::textLabel(QString::fromUtf8(st::kCardTitle), theme::kTitleSmall, theme::kOnPrimaryContainer, this, true);
  header->addWidget(m_title);
  header->addStretch(1);
  m_badge = new JobModeBadge(job.dryRun, job.fastMode, this);
  header->addWidget(m_badge);
  m_header = header;
  column->addLayout(header);
  // In a window too narrow for both, the badge takes a row of its own.
  m_badgeRow = new QHBoxLayout;
  m_badgeRow->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_badgeRow);

  auto* chipBox = new QWidget(this);
  auto* flow = new ChipFlowLayout(chipBox);
  flow->setSpacings(8, 8);
  if (job.switchModel) m_chips.append(new JobSummaryChip(kIconLan, job.switchLabel(), {}, chipBox));
  m_chips.append(new JobSummaryChip(kIconSettingsInputHdmi, job.endpointFamilyLabel(), {}, chipBox));
  const QString ip = job.switchIp.trimmed();
  if (!ip.isEmpty()) {
    std::function<void(QWidget*)> tap;
    if (pipeline_address::isLaunchable(ip)) {
      auto open = openAddress ? std::move(openAddress) : [](QWidget* c, QString a) { pipeline_address::open(c, a); };
      tap = [open, ip](QWidget* context) { open(context, ip); };
    }
    m_chips.append(new JobSummaryChip(kIconRouter, ip, std::move(tap), chipBox));
  }
  for (JobSummaryChip* chip : m_chips) flow->addWidget(chip);
  column->addWidget(chipBox);
  // As narrow as the title or the badge on its own row, or the widest chip.
  const QMargins m = column->contentsMargins();
  int inner = std::max(20 + header->spacing() + m_title->sizeHint().width(), m_badge->sizeHint().width());
  for (JobSummaryChip* chip : m_chips) inner = std::max(inner, chip->sizeHint().width());
  setMinimumWidth(m.left() + m.right() + inner);
}

bool JobSummaryCard::badgeBesideTitle() const { return m_header->indexOf(m_badge) >= 0; }

void JobSummaryCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const QMargins m = layout()->contentsMargins();
  const int need = m.left() + m.right() + 20 + 2 * m_header->spacing() + m_title->sizeHint().width() +
                   m_header->spacing() + m_badge->sizeHint().width();
  const bool fits = width() >= need;
  if (fits == badgeBesideTitle()) return;
  if (fits) {
    m_badgeRow->removeWidget(m_badge);
    m_header->addWidget(m_badge);
  } else {
    m_header->removeWidget(m_badge);
    m_badgeRow->addWidget(m_badge);
    m_badgeRow->addStretch(1);
  }
  if (!fits) return;
  // Drop the stretch the narrow row kept.
  while (QLayoutItem* item = m_badgeRow->takeAt(0)) delete item;
}

}  // namespace brelo::avbp
