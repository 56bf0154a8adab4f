#include "feature/tools/av_bulk_provision/ui/widgets/provision_run_phase_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;
namespace rp = run_phase_text;

namespace run_phase_detail {

// The number of run steps; a plan the pools cannot serve has none to count.
int runStepCount(const ProvisionJob& job) {
  try {
    return int(PortProvisionScript(job).buildPortSteps().size());
  } catch (const std::exception&) {
    return 0;
  }
}

// A thin bar over a faint band of its colour.
class PhaseBar : public QWidget {
 public:
  PhaseBar(double value, const QColor& colour, QWidget* parent) : QWidget(parent), m_value(value), m_colour(colour) {
    setFixedHeight(RunPhaseRow::kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(theme::withOpacity(m_colour, 0.18));
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (m_value > 0) {
      p.setBrush(m_colour);
      p.drawRoundedRect(QRectF(0, 0, width() * m_value, height()), r, r);
    }
  }

 private:
  double m_value;
  QColor m_colour;
};

}  // namespace run_phase_detail

RunPhaseModel RunPhaseModel::of(const ProvisionJob& job, int processedCount, std::optional<int> currentPort,
                                std::optional<DeviceRole> currentRole) {
  RunPhaseModel m;
  if (PortIsolation::usesAdHocManualProvisioning(job))
    m.title = QString::fromUtf8(EndpointProductLineExt::usesDistinctFactoryIpsPerRole(job.endpointProductLine)
                                    ? rp::kBenchLanes
                                    : rp::kBenchOneAtATime);
  else
    m.title = QString::fromUtf8(EndpointProductLineExt::requiresEncodersFirstProvisioning(job.endpointProductLine)
                                    ? rp::kEncodersFirst
                                    : rp::kPlanOrder);
  for (const DeviceRegistryEntry& e : job.registry) {
    if (e.status != ProvisioningStatus::provisioned && e.status != ProvisioningStatus::verified) continue;
    ++(e.role == DeviceRole::encoder ? m.encodersDone : m.decodersDone);
  }
  const PortProvisionScript script(job);
  m.encoderTotal = script.encoderStepCount();
  m.decoderTotal = script.decoderStepCount();
  m.encodersActive = currentPort && currentRole == DeviceRole::encoder;
  m.decodersActive = currentPort && currentRole && *currentRole != DeviceRole::encoder;
  if (!currentRole) {
    const int steps = run_phase_detail::runStepCount(job);
    if (steps >= 1 && processedCount >= steps) m.footer = QString::fromUtf8(rp::kAllProcessed).arg(steps);
  } else {
    const QString role = deviceRoleLabel(*currentRole);
    m.footer = currentPort ? QString::fromUtf8(rp::kNowPort).arg(*currentPort).arg(role)
                           : QString::fromUtf8(rp::kNow).arg(role);
    m.footerHighlighted = true;
  }
  return m;
}

// ---- row ----

double RunPhaseRow::fraction(int done, int total) {
  if (total <= 0) return 0.0;
  return std::clamp(double(done) / double(total), 0.0, 1.0);
}

RunPhaseRow::RunPhaseRow(const QString& label, int done, int total, const QColor& colour, bool active, QWidget* parent)
    : QWidget(parent), m_value(fraction(done, total)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(10);
  m_label = ps::textLabel(QStringLiteral("%1 (%2/%3)").arg(label).arg(done).arg(total), theme::kLabelLarge,
                          theme::kOnSurface, this);
  m_label->setMinimumWidth(std::max(kLabelColumn, m_label->sizeHint().width()));
  row->addWidget(m_label);
  row->addWidget(new run_phase_detail::PhaseBar(m_value, colour, this), 1, Qt::AlignVCenter);
  if (active) {
    m_spinner = new CircularSpinner(this, 14, 2.0);
    m_spinner->setColor(colour);
    row->addWidget(m_spinner);
  } else {
    // The spinner's place stays, so the bars of both rows line up.
    auto* space = new QWidget(this);
    space->setFixedSize(14, 14);
    row->addWidget(space);
  }
}

QString RunPhaseRow::labelText() const { return m_label->text(); }
int RunPhaseRow::labelWidth() const { return m_label->minimumWidth(); }
void RunPhaseRow::setLabelWidth(int width) { m_label->setFixedWidth(width); }

// ---- card ----

ProvisionRunPhaseCard::ProvisionRunPhaseCard(const ProvisionJob& job, int processedCount,
                                             std::optional<int> currentPort, std::optional<DeviceRole> currentRole,
                                             QWidget* parent)
    : QFrame(parent), m_model(RunPhaseModel::of(job, processedCount, currentPort, currentRole)) {
  setObjectName(QStringLiteral("runPhaseCard"));
  setStyleSheet(QStringLiteral("#runPhaseCard { border: 1px solid %1; border-radius: 12px; }")
                    .arg(ps::cssColour(ps::kOutlineVariant)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(8);
  column->addWidget(ps::textLabel(m_model.title, theme::kTitleSmall, theme::kOnSurface, this, true));
  m_encoders = new RunPhaseRow(QString::fromUtf8(rp::kEncoders), m_model.encodersDone, m_model.encoderTotal, ps::kBlue,
                               m_model.encodersActive, this);
  m_decoders = new RunPhaseRow(QString::fromUtf8(rp::kDecoders), m_model.decodersDone, m_model.decoderTotal, ps::kTeal,
                               m_model.decodersActive, this);
  column->addWidget(m_encoders);
  column->addWidget(m_decoders);
  // Both bars start at one edge.
  const int labelWidth = std::max(m_encoders->labelWidth(), m_decoders->labelWidth());
  m_encoders->setLabelWidth(labelWidth);
  m_decoders->setLabelWidth(labelWidth);
  if (m_model.footer) {
    QLabel* footer = nullptr;
    if (m_model.footerHighlighted) {
      footer = ps::textLabel(*m_model.footer, theme::kLabelLarge, theme::kPrimary, this, true);
      footer->setObjectName(QStringLiteral("runPhaseNow"));
      footer->setStyleSheet(QStringLiteral("#runPhaseNow { color: %1; background: %2; border-radius: 8px; "
                                           "padding: 4px 8px; }")
                                .arg(theme::kPrimary.name(), ps::cssColour(theme::withOpacity(theme::kPrimary, 0.12))));
    } else {
      footer = ps::textLabel(*m_model.footer, theme::kBodySmall, theme::withOpacity(theme::kOnSurface, 0.7), this);
    }
    footer->setWordWrap(true);
    column->addWidget(footer);
  }
}

}  // namespace brelo::avbp
