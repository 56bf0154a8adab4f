#include "feature/tools/av_bulk_provision/ui/steps/setup_step_cards.h"

#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_config_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/job_summary_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/manual_provisioning_guide_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

namespace brelo::avbp::setup_cards {

namespace setup_cards_detail {

// What the summary card shows of a job: it is built again when that changes.
QString summaryKey(const ProvisionJob& job) {
  return QStringList{job.switchModel ? enumName(*job.switchModel) : QString(), job.switchIp,
                     enumName(job.endpointProductLine), job.dryRun ? QStringLiteral("1") : QStringLiteral("0"),
                     job.fastMode ? QStringLiteral("1") : QStringLiteral("0")}
      .join(QLatin1Char('|'));
}

ManualProvisioningGuideCard::Params guideParams(const ProvisionJob& job) {
  ManualProvisioningGuideCard::Params params;
  params.job = job;
  params.variant = ManualGuideVariant::beforeRun;
  return params;
}

}  // namespace setup_cards_detail

using namespace setup_cards_detail;

QWidget* makePoolCard(AvBulkProvisionController& controller, QWidget* parent) {
  QPointer<AvBulkProvisionController> c(&controller);
  // Always editable here: the controller itself ignores edits under its lock.
  return new IpPoolConfigCard(
      controller.job,
      [c](const IpPoolConfig& pools) {
        if (c) step_ui::guarded(QStringLiteral("setIpPools"), [&] { c->setIpPools(pools); });
      },
      [c] {
        if (c) step_ui::guarded(QStringLiteral("resetIpPoolsToDefaults"), [&] { c->resetIpPoolsToDefaults(); });
      },
      false, true, parent);
}

void updatePoolCard(QWidget* card, AvBulkProvisionController& controller) {
  static_cast<IpPoolConfigCard*>(card)->setJob(controller.job);
}

QWidget* makeGuideCard(const ProvisionJob& job, QWidget* parent) {
  return new ManualProvisioningGuideCard(guideParams(job), {}, nullptr, parent);
}

void updateGuideCard(QWidget* card, const ProvisionJob& job) {
  static_cast<ManualProvisioningGuideCard*>(card)->setParams(guideParams(job));
}

QWidget* makeJobSummaryCard(const ProvisionJob& job, QWidget* parent) {
  auto* slot = new QWidget(parent);
  auto* column = new QVBoxLayout(slot);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new JobSummaryCard(job, slot));
  slot->setProperty("summaryKey", summaryKey(job));
  return slot;
}

void updateJobSummaryCard(QWidget* card, const ProvisionJob& job) {
  const QString key = summaryKey(job);
  if (card->property("summaryKey").toString() == key) return;
  card->setProperty("summaryKey", key);
  QLayout* column = card->layout();
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  column->addWidget(new JobSummaryCard(job, card));
}

QWidget* makeJobSummaryStrip(const ProvisionJob& job, QWidget* parent) { return new JobSummaryStrip(job, parent); }

void updateJobSummaryStrip(QWidget* card, const ProvisionJob& job) {
  static_cast<JobSummaryStrip*>(card)->setJob(job);
}

}  // namespace brelo::avbp::setup_cards
