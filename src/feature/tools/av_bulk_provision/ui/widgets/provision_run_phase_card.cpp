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
  void setValue(double value) {
    if (value == m_value) return;
    m_value = value;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(RunPhaseRow::bandColour(m_colour));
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

QString rowText(const QString& name, int done, int total) { return QStringLiteral("%1 (%2/%3)").arg(name).arg(done).arg(total); }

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

QColor RunPhaseRow::bandColour(const QColor& colour) {
  return theme::tintShowingOn(theme::withOpacity(colour, 0.18), theme::kSurface);
}

double RunPhaseRow::fraction(int done, int total) {
  if (total <= 0) return 0.0;
  return std::clamp(double(done) / double(total), 0.0, 1.0);
}

RunPhaseRow::RunPhaseRow(const QString& label, int done, int total, const QColor& colour, bool active, QWidget* parent)
    : QWidget(parent), m_name(label), m_value(fraction(done, total)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(10);
  m_label = ps::textLabel(run_phase_detail::rowText(label, done, total), theme::kLabelLarge, theme::kOnSurface, this);
  m_label->setMinimumWidth(naturalLabelWidth());
  row->addWidget(m_label);
  m_bar = new run_phase_detail::PhaseBar(m_value, colour, this);
  row->addWidget(m_bar, 1, Qt::AlignVCenter);
  m_spinner = new CircularSpinner(this, 14, 2.0);
  m_spinner->setColor(colour);
  // The spinner's place stays while it is hidden, so the bars of both rows
  // line up and a row does not shift when its turn comes.
  QSizePolicy keep = m_spinner->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_spinner->setSizePolicy(keep);
  m_spinner->setVisible(active);
  row->addWidget(m_spinner);
}

void RunPhaseRow::setProgress(int done, int total, bool active) {
  const QString text = run_phase_detail::rowText(m_name, done, total);
  if (text != m_label->text()) m_label->setText(text);
  m_value = fraction(done, total);
  static_cast<run_phase_detail::PhaseBar*>(m_bar)->setValue(m_value);
  m_spinner->setVisible(active);
}

bool RunPhaseRow::spinnerShown() const { return !m_spinner->isHidden(); }
QString RunPhaseRow::labelText() const { return m_label->text(); }
int RunPhaseRow::labelWidth() const { return m_label->minimumWidth(); }
int RunPhaseRow::naturalLabelWidth() const { return std::max(kLabelColumn, m_label->sizeHint().width()); }
void RunPhaseRow::setLabelWidth(int width) {
  if (m_label->minimumWidth() != width || m_label->maximumWidth() != width) m_label->setFixedWidth(width);
}

// ---- card ----

ProvisionRunPhaseCard::ProvisionRunPhaseCard(const ProvisionJob& job, int processedCount,
                                             std::optional<int> currentPort, std::optional<DeviceRole> currentRole,
                                             QWidget* parent)
    : QFrame(parent), m_model(RunPhaseModel::of(job, processedCount, currentPort, currentRole)) {
  setObjectName(QStringLiteral("runPhaseCard"));
  setStyleSheet(QStringLiteral("#runPhaseCard { border: 1px solid %1; border-radius: 12px; }")
                    .arg(theme::cssColour(ps::kOutlineVariant)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(8);
  m_title = ps::textLabel(m_model.title, theme::kTitleSmall, theme::kOnSurface, this, true);
  column->addWidget(m_title);
  m_encoders = new RunPhaseRow(QString::fromUtf8(rp::kEncoders), m_model.encodersDone, m_model.encoderTotal, ps::kBlue,
                               m_model.encodersActive, this);
  m_decoders = new RunPhaseRow(QString::fromUtf8(rp::kDecoders), m_model.decodersDone, m_model.decoderTotal, ps::kTeal,
                               m_model.decodersActive, this);
  column->addWidget(m_encoders);
  column->addWidget(m_decoders);
  // What the run works on now, highlighted; or the plain closing line.
  m_now = ps::textLabel(QString(), theme::kLabelLarge, theme::kPrimary, this, true);
  m_now->setObjectName(QStringLiteral("runPhaseNow"));
  m_now->setStyleSheet(QStringLiteral("#runPhaseNow { color: %1; background: %2; border-radius: 8px; "
                                      "padding: 4px 8px; }")
                           .arg(theme::kPrimary.name(), theme::cssColour(theme::withOpacity(theme::kPrimary, 0.12))));
  m_now->setWordWrap(true);
  column->addWidget(m_now);
  m_closing = ps::textLabel(QString(), theme::kBodySmall, theme::kSecondaryText, this);
  m_closing->setWordWrap(true);
  column->addWidget(m_closing);
  setState(job, processedCount, currentPort, currentRole);
}

void ProvisionRunPhaseCard::setState(const ProvisionJob& job, int processedCount, std::optional<int> currentPort,
                                     std::optional<DeviceRole> currentRole) {
  m_model = RunPhaseModel::of(job, processedCount, currentPort, currentRole);
  if (m_title->text() != m_model.title) m_title->setText(m_model.title);
  m_encoders->setProgress(m_model.encodersDone, m_model.encoderTotal, m_model.encodersActive);
  m_decoders->setProgress(m_model.decodersDone, m_model.decoderTotal, m_model.decodersActive);
  // Both bars start at one edge.
  const int labelWidth = std::max(m_encoders->naturalLabelWidth(), m_decoders->naturalLabelWidth());
  m_encoders->setLabelWidth(labelWidth);
  m_decoders->setLabelWidth(labelWidth);
  const QString footer = m_model.footer.value_or(QString());
  QLabel* shown = !m_model.footer ? nullptr : m_model.footerHighlighted ? m_now : m_closing;
  for (QLabel* l : {m_now, m_closing}) {
    if (l == shown && l->text() != footer) l->setText(footer);
    l->setVisible(l == shown);
  }
}

}  // namespace brelo::avbp
